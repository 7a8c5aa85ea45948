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
  /** Changes whenever the user starts to move the camera (orbit, pan, zoom, keys). */
  touchToken: unknown;
}

export interface FitMemory extends FitInputs {
  /** The user has moved the camera since the last fit, so a resize keeps their view. */
  heldByUser: boolean;
}

export interface FitDecision {
  memory: FitMemory;
  refit: boolean;
  recentre: boolean;
  /** Anything changed at all (the frustum follows the canvas even without a refit). */
  changed: boolean;
}

const moved = (a: number, b: number) => !(Math.abs(a - b) <= 1e-6);

/**
 * A fit is asked for by the first run, a reset, the fit token, the multiplier or a new model. The
 * canvas settles into its panel over several size changes after start, and the panel is resized
 * later on: every size change refits the view as long as it is still the fitted one. Once the user
 * has moved the camera, a resize keeps their zoom or distance until the next fit.
 */
export function nextFitDecision(previous: FitMemory | null, now: FitInputs): FitDecision {
  const first = previous === null;
  const p = previous ?? { ...now, heldByUser: false };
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
  const touched = !first && !Object.is(p.touchToken, now.touchToken);
  const asked = first || reset || fit || multiplier || model;
  const heldByUser = asked ? false : p.heldByUser || touched;
  const memory = { ...now, heldByUser };
  if (!asked && !size) return { memory, refit: false, recentre: false, changed: false };
  const sizeRefit = size && !asked && !heldByUser;
  const refit = asked || sizeRefit;
  // A change of the multiplier alone keeps the target where the user put it.
  const recentre = first || reset || fit || model || sizeRefit;
  return { memory, refit, recentre, changed: true };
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
