import { describe, expect, it } from 'vitest';
import { selectWidth } from './selectWidth';

describe('selectWidth', () => {
  it.each([
    [400, true, 179],
    [400, false, 196],
    [401, false, 196],
    [30, true, 0],
    [0, false, 0],
  ])('gives a row %i px wide (remove button %s) selects of %i px', (width, withRemove, expected) => {
    expect(selectWidth(width, withRemove)).toBe(expected);
  });
});
