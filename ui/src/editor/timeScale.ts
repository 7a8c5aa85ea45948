// The animation's time scale: 0.1 to 1 in tenths, whole numbers up to 10.

import { parseTypedNumber } from '../core/lenientNumber';

export const minTimeScale = 0.1;
export const maxTimeScale = 10;
export const timeScaleSliderRange = { min: -9, max: 9 } as const;

export function normalizeTimeScale(t: number): number {
  if (Number.isNaN(t)) return 1;
  const held = Math.min(maxTimeScale, Math.max(minTimeScale, t));
  // Rounding tenths through 10× avoids 0.30000000000000004 and the like.
  return held <= 1 ? Math.round(held * 10) / 10 : Math.round(held);
}

export function timeScaleFromSlider(position: number): number {
  const p = Math.min(timeScaleSliderRange.max, Math.max(timeScaleSliderRange.min, Number.isNaN(position) ? 0 : position));
  return normalizeTimeScale(p <= 0 ? 1 + 0.1 * p : 1 + p);
}

export function sliderFromTimeScale(t: number): number {
  const n = normalizeTimeScale(t);
  return n <= 1 ? Math.round((n - 1) / 0.1) : Math.round(n - 1);
}

/**
 * The scale a typed text gives, or null when the text holds no number. From exactly 1, a value
 * about 0.1 above (the number field's step up) lands on 2.
 */
export function applyTypedTimeScale(text: string, current: number): number | null {
  const value = parseTypedNumber(text);
  if (!Number.isFinite(value)) return null;
  if (current === 1 && value - current > 0.09 && value - current < 0.11) return 2;
  return normalizeTimeScale(value);
}

/** The number field's hints: tenths up to 1, whole steps above. */
export function timeScaleFieldHints(t: number): { min: number; step: number; max: number } {
  return t <= 1 ? { min: 0.1, step: 0.1, max: maxTimeScale } : { min: 1, step: 1, max: maxTimeScale };
}
