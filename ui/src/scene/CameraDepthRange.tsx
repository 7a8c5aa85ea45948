import { useThree } from '@react-three/fiber';
import { useEffect } from 'react';
import { cameraNear } from '../geometry/layout/cameraFit';

export interface CameraDepthRangeProps {
  far: number;
}

/** Keeps the far plane beyond the fitted scene, which grows with the module. */
export function CameraDepthRange({ far }: CameraDepthRangeProps) {
  const camera = useThree((s) => s.camera);
  useEffect(() => {
    const c = camera as typeof camera & { near: number; far: number; updateProjectionMatrix(): void };
    c.near = cameraNear;
    c.far = far;
    c.updateProjectionMatrix();
  }, [camera, far]);
  return null;
}
