import { useThree } from '@react-three/fiber';
import { useEffect, useRef, type MutableRefObject } from 'react';
import type { Vec3 } from '../geometry/layout/cameraFit';
import type { CameraState, SceneControls } from './cameraTypes';

export interface FrontViewControllerProps {
  frontViewToken: unknown;
  /** Centre of the world box. */
  target: Vec3;
  minDistance: number;
  stateRef: MutableRefObject<CameraState>;
}

/** Looks straight at the gears' front faces, never from closer than the minimum distance. */
export function FrontViewController({ frontViewToken, target, minDistance, stateRef }: FrontViewControllerProps) {
  const camera = useThree((s) => s.camera);
  const controls = useThree((s) => s.controls) as SceneControls | null;
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    const current = controls ? camera.position.distanceTo(controls.target) : NaN;
    const distance = current > 0 ? Math.max(current, minDistance) : Math.max(40, minDistance);
    camera.up.set(0, 1, 0);
    camera.position.set(target.x, target.y, target.z + distance);
    camera.lookAt(target.x, target.y, target.z);
    camera.updateProjectionMatrix();
    if (controls) {
      controls.target.set(target.x, target.y, target.z);
      controls.update();
    }
    stateRef.current = { pos: { x: target.x, y: target.y, z: target.z + distance }, target: { ...target } };
    // Only a new token asks for the front view.
  }, [frontViewToken]);
  return null;
}
