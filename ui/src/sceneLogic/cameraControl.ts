// The decisions of the camera's controllers, apart from three.js: when a fit refits or only
// re-centres, and the keyboard orbit's steps.

import type { Vec3 } from '../geometry/layout/cameraFit';

export interface FitInputs {
  resetToken: unknown;
  fitToken: unknown;
  multiplier: number;
  halfWidth: number;
  halfHeight: number;
  depthHalf: number;
  target: Vec3;
  width: number;
  height: number;
}

export interface FitMemory extends FitInputs {
  /** Size changes that may still refit after a fit, a reset or a model change. */
  sizeRefitsLeft: number;
}

export interface FitDecision {
  memory: FitMemory;
  refit: boolean;
  recentre: boolean;
  /** Anything changed at all (the frustum follows the canvas even without a refit). */
  changed: boolean;
}

const moved = (a: number, b: number) => !(Math.abs(a - b) <= 1e-6);

/** The layout settles over a frame or two after a fit, so two more size changes may refit. */
export const sizeRefitsAfterFit = 2;

export function nextFitDecision(previous: FitMemory | null, now: FitInputs): FitDecision {
  const first = previous === null;
  const p = previous ?? { ...now, sizeRefitsLeft: 0 };
  const reset = !first && !Object.is(p.resetToken, now.resetToken);
  const fit = !first && !Object.is(p.fitToken, now.fitToken);
  const multiplier = !first && moved(p.multiplier, now.multiplier);
  const model =
    !first &&
    (moved(p.halfWidth, now.halfWidth) ||
      moved(p.halfHeight, now.halfHeight) ||
      moved(p.depthHalf, now.depthHalf) ||
      moved(p.target.x, now.target.x) ||
      moved(p.target.y, now.target.y) ||
      moved(p.target.z, now.target.z));
  const size = !first && (p.width !== now.width || p.height !== now.height);
  let sizeRefitsLeft = p.sizeRefitsLeft;
  const asked = first || reset || fit || multiplier || model;
  if (!asked && !size) return { memory: { ...now, sizeRefitsLeft }, refit: false, recentre: false, changed: false };
  if (asked) sizeRefitsLeft = sizeRefitsAfterFit;
  let sizeRefit = false;
  if (size && !asked && sizeRefitsLeft > 0) {
    sizeRefit = true;
    sizeRefitsLeft -= 1;
  }
  const refit = asked || sizeRefit;
  // A change of the multiplier alone keeps the target where the user put it.
  const recentre = first || reset || fit || model || sizeRefit;
  return { memory: { ...now, sizeRefitsLeft }, refit, recentre, changed: true };
}

export const orbitKeyStep = (5 * Math.PI) / 180;
export const panKeyStep = 7;
export const polarLimitInset = 0.001;

export interface OrbitStep {
  azimuth: number;
  polar: number;
}

/** Ctrl or Cmd with an arrow turns the view; anything else is left to the controls. */
export function keyboardOrbitStep(key: string, ctrlOrMeta: boolean): OrbitStep | null {
  if (!ctrlOrMeta) return null;
  switch (key) {
    case 'ArrowLeft':
      return { azimuth: orbitKeyStep, polar: 0 };
    case 'ArrowRight':
      return { azimuth: -orbitKeyStep, polar: 0 };
    case 'ArrowUp':
      return { azimuth: 0, polar: orbitKeyStep };
    case 'ArrowDown':
      return { azimuth: 0, polar: -orbitKeyStep };
    default:
      return null;
  }
}

/** The polar angle held inside the controls' limits, shrunk so the view never flips at a pole. */
export function clampPolar(polar: number, min = 0, max = Math.PI): number {
  const lo = (Number.isFinite(min) ? min : 0) + polarLimitInset;
  const hi = (Number.isFinite(max) ? max : Math.PI) - polarLimitInset;
  return Math.min(hi, Math.max(lo, polar));
}

/** Plain arrows pan so the train moves the way the arrow points. */
export const panKeyMap = { LEFT: 'ArrowRight', RIGHT: 'ArrowLeft', UP: 'ArrowDown', BOTTOM: 'ArrowUp' } as const;
