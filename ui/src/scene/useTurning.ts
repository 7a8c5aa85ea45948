// Writes a part's turning angle on its object every frame from the scene clock, allocation-free.
import { useFrame } from '@react-three/fiber';
import { useLayoutEffect, useRef, type RefObject } from 'react';
import type { Object3D } from 'three';
import { advanceGroup, advanceTurn, newTurnState, restartTurn } from '../sceneLogic/turning';

/**
 * `mode` "part" keeps (t0, θ0, ω0) so a new rate continues from the current angle; "group"
 * integrates the rate frame by frame. A new `resetKey` starts again at angle 0.
 */
export function useTurning(ref: RefObject<Object3D | null>, omega: number, resetKey: unknown, mode: 'part' | 'group'): void {
  const state = useRef(newTurnState());
  const rate = useRef(omega);
  rate.current = omega;
  useLayoutEffect(() => {
    restartTurn(state.current);
    if (ref.current) ref.current.rotation.z = 0;
  }, [resetKey, ref]);
  useFrame(({ clock }) => {
    const obj = ref.current;
    if (!obj) return;
    const now = clock.elapsedTime;
    obj.rotation.z = mode === 'part' ? advanceTurn(state.current, now, rate.current) : advanceGroup(state.current, now, rate.current);
  });
}
