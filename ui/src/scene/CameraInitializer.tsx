import { useThree } from '@react-three/fiber';
import { useLayoutEffect } from 'react';
import type { Vec3 } from '../geometry/layout/cameraFit';
import type { SceneControls } from './cameraTypes';

export interface CameraInitializerProps {
  pos: Vec3;
  target: Vec3;
  resetToken: unknown;
}

/** Puts a new camera, and the camera after every reset, where the scene's camera state says. */
export function CameraInitializer({ pos, target, resetToken }: CameraInitializerProps) {
  const camera = useThree((s) => s.camera);
  const controls = useThree((s) => s.controls) as SceneControls | null;
  useLayoutEffect(() => {
    camera.position.set(pos.x, pos.y, pos.z);
    camera.updateProjectionMatrix();
    if (controls) {
      controls.target.set(target.x, target.y, target.z);
      controls.update();
    }
    // Only a new camera, new controls or a new token move the camera; later state changes do not.
  }, [resetToken, camera, controls]);
  return null;
}
