import { describe, expect, it } from 'vitest';
import { positionAfterKey, positionAtPointer, positionShare } from './stepSlider';

const range = { min: -9, max: 9 };

describe('step slider', () => {
  it.each([
    ['ArrowRight', 0, 1],
    ['ArrowUp', 8, 9],
    ['ArrowRight', 9, 9],
    ['ArrowLeft', 0, -1],
    ['ArrowDown', -9, -9],
    ['PageUp', 0, 2],
    ['PageUp', 8, 9],
    ['PageDown', -8, -9],
    ['Home', 3, -9],
    ['End', -3, 9],
    ['a', 0, null],
    ['Enter', 0, null],
  ])('%s from %i goes to %s', (key, from, to) => {
    expect(positionAfterKey(key, from, range)).toBe(to);
  });

  it('takes the nearest position under the pointer, held to the track', () => {
    // A track 180 px wide from x = 100: 10 px per position.
    expect([100, 189, 190, 194, 196, 280, 20, 400].map((x) => positionAtPointer(x, 100, 180, range)))
      .toEqual([-9, 0, 0, 0, 1, 9, -9, 9]);
    expect(positionAtPointer(50, 0, 0, range)).toBe(-9);
  });

  it('places the thumb by its share of the track', () => {
    expect([-9, 0, 9, 12].map((p) => positionShare(p, range))).toEqual([0, 0.5, 1, 1]);
  });
});
