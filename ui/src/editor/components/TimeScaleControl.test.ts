import { describe, expect, it } from 'vitest';
import { sliderFromTimeScale } from '../timeScale';
import { timeScaleSliderValue } from './TimeScaleControl';

describe('the time-scale slider as assistive technology gets it', () => {
  it.each([
    // scale, slider position, what is spoken
    [1, 0, '1'],
    [0.1, -9, '0.1'],
    [0.5, -5, '0.5'],
    [0.75, -2, '0.8'],
    [2, 1, '2'],
    [10, 9, '10'],
  ])('scale %s at position %i speaks %s', (scale, position, text) => {
    expect(sliderFromTimeScale(scale)).toBe(position);
    const value = timeScaleSliderValue(scale);
    expect(value).toEqual({ now: Number(text), min: 0.1, max: 10, text });
    expect(value.now).toBeGreaterThanOrEqual(value.min);
    expect(value.now).toBeLessThanOrEqual(value.max);
  });
});
