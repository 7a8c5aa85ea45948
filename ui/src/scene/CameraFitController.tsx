import { useThree } from '@react-three/fiber';
import { useEffect, useLayoutEffect, useRef } from 'react';
import { OrthographicCamera, PerspectiveCamera, Vector3 } from 'three';
import {
  defaultViewDirection,
  fitMargin,
  orthographicFitZoom,
  perspectiveFitDistance,
  viewAxes,
  type FitBounds,
  type Vec3,
  type ViewAxes,
} from '../geometry/layout/cameraFit';
import { nextFitDecision, type FitMemory } from '../sceneLogic/cameraControl';
import type { SceneControls } from './cameraTypes';

export interface CameraFitControllerProps {
  cameraResetToken: unknown;
  cameraZoomFitToken: unknown;
  fitHalfWidth: number;
  fitHalfHeight: number;
  fitDepthHalf: number;
  fitTarget: Vec3;
  cameraZoomMultiplier: number;
  computeFitBoundsForAxes: (axes: ViewAxes) => FitBounds;
}

/** Canvas frustum for an orthographic camera: one view unit is `zoom` pixels. */
export function setOrthographicFrustum(camera: OrthographicCamera, width: number, height: number): void {
  const W = Math.max(1, width);
  const H = Math.max(1, height);
  camera.left = -W / 2;
  camera.right = W / 2;
  camera.top = H / 2;
  camera.bottom = -H / 2;
}

export function CameraFitController({
  cameraResetToken,
  cameraZoomFitToken,
  fitHalfWidth,
  fitHalfHeight,
  fitDepthHalf,
  fitTarget,
  cameraZoomMultiplier,
  computeFitBoundsForAxes,
}: CameraFitControllerProps) {
  const camera = useThree((s) => s.camera);
  const controls = useThree((s) => s.controls) as SceneControls | null;
  const size = useThree((s) => s.size);
  const invalidate = useThree((s) => s.invalidate);
  const memory = useRef<FitMemory | null>(null);
  // The controls the memory was made with. New controls make a first run again: a new canvas's
  // first fit runs before its orbit controls exist, and their arrival puts the camera back where
  // it started (CameraInitializer), so the fit must run once more with them.
  const memoryControls = useRef<SceneControls | null>(null);
  // Counts the user's moves of the camera; a resize after one keeps their view.
  const touches = useRef(0);
  useEffect(() => {
    if (!controls) return;
    const touched = () => {
      touches.current += 1;
    };
    controls.addEventListener('start', touched);
    return () => controls.removeEventListener('start', touched);
  }, [controls]);

  // Before the frame that first shows a new size, so no frame is drawn with the old fit.
  useLayoutEffect(() => {
    if (memoryControls.current !== controls) {
      memoryControls.current = controls;
      memory.current = null;
    }
    const decision = nextFitDecision(memory.current, {
      resetToken: cameraResetToken,
      fitToken: cameraZoomFitToken,
      multiplier: cameraZoomMultiplier,
      halfWidth: fitHalfWidth,
      halfHeight: fitHalfHeight,
      depthHalf: fitDepthHalf,
      target: fitTarget,
      width: size.width,
      height: size.height,
      touchToken: touches.current,
    });
    memory.current = decision.memory;
    if (!decision.changed) return;
    invalidate();
    const { refit, recentre } = decision;
    const T = controls ? controls.target.clone() : new Vector3();
    const view = T.clone().sub(camera.position);
    if (view.length() < 0.001) view.set(-defaultViewDirection.x, -defaultViewDirection.y, -defaultViewDirection.z);
    const axes = viewAxes(view, camera.up);
    const bounds = computeFitBoundsForAxes(axes);
    const w = Math.max(0.001, fitMargin * bounds.halfWidth);
    const h = Math.max(0.001, fitMargin * bounds.halfHeight);
    const G = recentre ? new Vector3(bounds.centerX, bounds.centerY, bounds.centerZ) : T;
    const m = cameraZoomMultiplier;

    if (camera instanceof OrthographicCamera) {
      setOrthographicFrustum(camera, size.width, size.height);
      if (recentre) {
        const offset = camera.position.clone().sub(T);
        if (offset.length() < 1e-6) {
          const d = perspectiveFitDistance(size.width / Math.max(1, size.height), w, h, bounds.depthHalf, m);
          camera.position.set(G.x + defaultViewDirection.x * d, G.y + defaultViewDirection.y * d, G.z + defaultViewDirection.z * d);
        } else {
          camera.position.copy(G).add(offset);
        }
      }
      if (refit) {
        const zoom = orthographicFitZoom(size.width, size.height, w, h, m);
        if (zoom > 0) camera.zoom = zoom;
      }
      camera.updateProjectionMatrix();
      if (controls) {
        controls.target.copy(G);
        controls.update();
      }
      return;
    }
    if (camera instanceof PerspectiveCamera && (refit || recentre)) {
      const dir = camera.position.clone().sub(T);
      if (dir.length() < 1e-6) dir.set(defaultViewDirection.x, defaultViewDirection.y, defaultViewDirection.z);
      const fitDistance = perspectiveFitDistance(size.width / Math.max(1, size.height), w, h, bounds.depthHalf, m);
      const current = camera.position.distanceTo(T);
      const distance = refit ? fitDistance : current > 0 ? current : fitDistance;
      camera.position.copy(G).add(dir.normalize().multiplyScalar(distance));
      camera.updateProjectionMatrix();
      if (controls) {
        controls.target.copy(G);
        controls.update();
      }
    }
  }, [
    cameraResetToken,
    cameraZoomFitToken,
    fitHalfWidth,
    fitHalfHeight,
    fitDepthHalf,
    fitTarget,
    cameraZoomMultiplier,
    computeFitBoundsForAxes,
    camera,
    controls,
    size.width,
    size.height,
    invalidate,
  ]);
  return null;
}
