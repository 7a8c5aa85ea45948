// Writes a part's turning angle on its object every frame from the scene clock, allocation-free.
import { useFrame, useThree } from '@react-three/fiber';
import { useLayoutEffect, useRef, type RefObject } from 'react';
import type { Object3D } from 'three';
import { advanceTurn, newTurnState, restartTurn } from '../sceneLogic/turning';

/** A new rate continues from the current angle; a new `resetKey` starts again at angle 0. */
export function useTurning(ref: RefObject<Object3D | null>, omega: number, resetKey: unknown): void {
  const state = useRef(newTurnState());
  const rate = useRef(omega);
  rate.current = omega;
  const invalidate = useThree((s) => s.invalidate);
  useLayoutEffect(() => {
    restartTurn(state.current);
    if (ref.current) ref.current.rotation.z = 0;
    invalidate();
  }, [resetKey, ref, invalidate]);
  useFrame(({ clock }) => {
    const obj = ref.current;
    if (!obj) return;
    const now = clock.elapsedTime;
    obj.rotation.z = advanceTurn(state.current, now, rate.current);
  });
}
