// The camera state the scene keeps between cameras, and the controls' type as the 3D layer gives it.
import type { OrbitControls } from 'three-stdlib';
import type { Vec3 } from '../geometry/layout/cameraFit';

export interface CameraState {
  pos: Vec3;
  target: Vec3;
}

export type SceneControls = OrbitControls;
