import { describe, expect, it } from 'vitest';
import { steppedNumber, type StepHints } from './numberStep';

const teeth: StepHints = { min: 6, max: 400, step: 1 };

describe('arrow keys in a number text box', () => {
  it.each<[string, StepHints, 1 | -1, number]>([
    ['40', teeth, 1, 41],
    ['40', teeth, -1, 39],
    ['40.5', teeth, 1, 41],
    ['40.5', teeth, -1, 40],
    ['400', teeth, 1, 400],
    ['6', teeth, -1, 6],
    ['3', teeth, 1, 6],
    ['', teeth, 1, 6],
    ['1,5', { step: 'any' }, 1, 2.5],
    ['-2', { step: 'any' }, -1, -3],
    ['0.3', { min: 0.1, max: 10, step: 0.1 }, 1, 0.4],
    ['0.30000000000000004', { min: 0.1, max: 10, step: 0.1 }, -1, 0.2],
    ['0.1', { min: 0.1, max: 10, step: 0.1 }, -1, 0.1],
    ['9', { min: 1, max: 10, step: 1 }, 1, 10],
    ['10', { min: 1, max: 10, step: 1 }, 1, 10],
    ['0.39', { min: 0.04, step: 0.001 }, 1, 0.391],
  ])('steps %j with %j by %d to %d', (text, hints, direction, expected) => {
    expect(steppedNumber(text, hints, direction)).toBe(expected);
  });
});
