import { useThree } from '@react-three/fiber';
import { useEffect, type MutableRefObject } from 'react';
import type { CameraState, SceneControls } from './cameraTypes';

export interface CameraStateTrackerProps {
  stateRef: MutableRefObject<CameraState>;
}

/** Keeps the camera state in step with the controls, so a new camera starts where the old one was. */
export function CameraStateTracker({ stateRef }: CameraStateTrackerProps) {
  const camera = useThree((s) => s.camera);
  const controls = useThree((s) => s.controls) as SceneControls | null;
  useEffect(() => {
    if (!controls) return;
    const record = () => {
      const p = camera.position;
      const t = controls.target;
      stateRef.current = { pos: { x: p.x, y: p.y, z: p.z }, target: { x: t.x, y: t.y, z: t.z } };
    };
    record();
    controls.addEventListener('change', record);
    return () => controls.removeEventListener('change', record);
  }, [camera, controls, stateRef]);
  return null;
}
