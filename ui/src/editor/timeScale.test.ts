import { describe, expect, it } from 'vitest';
import { applyTypedTimeScale, normalizeTimeScale, sliderFromTimeScale, timeScaleFromSlider } from './timeScale';

describe('time scale', () => {
  it.each([
    [-9, 0.1], [-5, 0.5], [-3, 0.7], [0, 1], [1, 2], [4, 5], [9, 10], [-20, 0.1], [20, 10],
  ])('slider position %d gives %d', (position, scale) => {
    expect(timeScaleFromSlider(position)).toBe(scale);
    if (Math.abs(position) <= 9) expect(sliderFromTimeScale(scale)).toBe(position);
  });

  it.each([
    [0, 0.1], [0.55, 0.6], [0.75, 0.8], [1.55, 2], [1.4, 1], [37, 10],
  ])('normalizes %d to %d', (t, scale) => {
    expect(normalizeTimeScale(t)).toBe(scale);
  });

  it('puts a project scale of 0.75 at slider position -2', () => {
    expect(sliderFromTimeScale(0.75)).toBe(-2);
  });

  it.each([
    ['1,1', 1, 2],
    ['1,1', 0.5, 1],
    ['0,25', 1, 0.3],
    [' 3 ', 1, 3],
    ['1.5', 2, 2],
    ['0,5', 1, 0.5],
    ['1,5.2', 1, null],
    ['0..5', 1, null],
    ['abc', 1, null],
    ['', 1, null],
  ])('reads the typed %j at scale %d as %j', (text, current, scale) => {
    expect(applyTypedTimeScale(text, current)).toBe(scale);
  });
});
