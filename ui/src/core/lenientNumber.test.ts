import { describe, expect, it } from 'vitest';
import { parseTypedNumber } from './lenientNumber';

describe('a typed number', () => {
  it.each<[string, number]>([
    ['1,5', 1.5],
    ['1.5', 1.5],
    [' -2,25 ', -2.25],
    ['+3', 3],
    [',5', 0.5],
    ['.5', 0.5],
    ['7,', 7],
    ['7.', 7],
    ['1e9', 1e9],
    ['1,5e2', 150],
    ['2E-1', 0.2],
    ['1e999', Infinity],
    ['0040', 40],
  ])('reads %j as %d', (text, value) => {
    expect(parseTypedNumber(text)).toBe(value);
  });

  // Both separators, or two of either, could be a grouped thousand or a slip: neither is guessed.
  it.each(['', '   ', '1,5.2', '1.5,2', '1,,5', '1..5', '1.5.2', '1,5,2', '.', ',', '-', '1e', 'e5', '0x10', 'Infinity', '1 000', 'abc', '12a'])(
    'takes %j as no number',
    (text) => {
      expect(parseTypedNumber(text)).toBeNaN();
    },
  );
});
