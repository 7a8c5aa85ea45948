// The arrow keys of a number text box: the number input's own stepping, which a text box lacks.

import { parseTypedNumber } from '../core/lenientNumber';

export interface StepHints {
  min?: number;
  max?: number;
  /** "any" steps by 1, as a number input does. */
  step?: number | 'any';
}

const decimalsOf = (n: number) => {
  const text = String(n);
  const dot = text.indexOf('.');
  return dot < 0 || text.includes('e') ? 0 : text.length - dot - 1;
};

/**
 * The number one step up (+1) or down (-1) from the text, held within the limits. With a numeric
 * step it lands on the grid of steps counted from the minimum (a value between two steps goes to
 * the next one); "any" adds or takes 1 as it stands. A text that is no number steps from 0.
 */
export function steppedNumber(text: string, hints: StepHints, direction: 1 | -1): number {
  const typed = parseTypedNumber(text);
  const value = Number.isFinite(typed) ? typed : 0;
  let next: number;
  if (typeof hints.step === 'number' && hints.step > 0) {
    const step = hints.step;
    const base = hints.min ?? 0;
    const steps = (value - base) / step;
    // Tolerance for values such as 0.30000000000000004 that sit on the grid but miss it by a hair.
    const k = direction > 0 ? Math.floor(steps + 1e-9) + 1 : Math.ceil(steps - 1e-9) - 1;
    next = Number((base + k * step).toFixed(Math.max(decimalsOf(step), decimalsOf(base))));
  } else {
    next = value + direction;
  }
  if (hints.max !== undefined && next > hints.max) next = hints.max;
  if (hints.min !== undefined && next < hints.min) next = hints.min;
  return next;
}
