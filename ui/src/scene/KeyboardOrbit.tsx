import { useThree } from '@react-three/fiber';
import { useEffect } from 'react';
import { clampPolar, keyboardOrbitStep, panKeyMap } from '../sceneLogic/cameraControl';
import type { SceneControls } from './cameraTypes';

export interface KeyboardOrbitProps {
  container: HTMLElement | null;
}

/** Plain arrows pan the view; Ctrl or Cmd with an arrow turns it by 5°. */
export function KeyboardOrbit({ container }: KeyboardOrbitProps) {
  const controls = useThree((s) => s.controls) as SceneControls | null;
  useEffect(() => {
    if (!controls || !container || typeof controls.listenToKeyEvents !== 'function') return;
    const savedKeys = { ...controls.keys };
    controls.listenToKeyEvents(container);
    controls.keys = { ...panKeyMap };
    const onKey = (e: KeyboardEvent) => {
      if (!controls.enabled || !controls.enableRotate) return;
      const step = keyboardOrbitStep(e.key, e.ctrlKey || e.metaKey);
      if (!step) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (step.azimuth !== 0) controls.setAzimuthalAngle(controls.getAzimuthalAngle() + step.azimuth);
      if (step.polar !== 0) {
        controls.setPolarAngle(clampPolar(controls.getPolarAngle() + step.polar, controls.minPolarAngle, controls.maxPolarAngle));
      }
      controls.update();
    };
    container.addEventListener('keydown', onKey, true);
    return () => {
      container.removeEventListener('keydown', onKey, true);
      controls.stopListenToKeyEvents();
      controls.keys = savedKeys;
    };
  }, [controls, container]);
  return null;
}
