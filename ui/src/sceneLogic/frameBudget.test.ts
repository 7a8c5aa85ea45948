import { describe, expect, it } from 'vitest';
import { defaultFrameBudgetSettings, fullFrameBudget, nextFrameBudget, type FrameBudget, type FrameBudgetSettings } from './frameBudget';

// Fixed here, so the figures below follow from them whatever the program's own tuning is; no
// frame is free of the duty under these.
const settings: FrameBudgetSettings = { freeCostMs: 0, duty: 0.2, fastestMs: 1000 / 60, floorRateMs: 1000 / 24, slowestMs: 1000, scales: [1, 0.75, 0.5] };
const decide = (b: FrameBudget, costs: number[]) => nextFrameBudget(b, costs, settings);

// Each step is one batch of frame costs measured under the budget the previous step chose; the
// cost of a frame follows the pixels drawn, so the machine is described by its full-size cost.
function run(fullCostsMs: number[], noise = [1, 0.9, 1.1, 1, 5], tuning = settings): FrameBudget[] {
  let budget = fullFrameBudget(tuning);
  const seen: FrameBudget[] = [];
  for (const full of fullCostsMs) {
    const cost = full * budget.scale ** 2;
    budget = nextFrameBudget(budget, noise.map((k) => cost * k), tuning);
    seen.push(budget);
  }
  return seen;
}

const fastest = settings.fastestMs;
const scales = (bs: FrameBudget[]) => bs.map((b) => b.scale);

describe('the frame budget', () => {
  it.each([
    // A GPU: frames of 2 ms stay at full resolution and the display's rate.
    { machine: 'fast', costs: [2, 2, 2], scale: [1, 1, 1] },
    // Software drawing at 30 ms: 0.75 would still want 84 ms, so the resolution goes down to half at once.
    { machine: 'slow', costs: [30, 30, 30, 30], scale: [0.5, 0.5, 0.5, 0.5] },
    // 12 ms: a lower rate is enough (12 / 0.2 = 60 ms > 41.7 ms floor, so one step down).
    { machine: 'middling', costs: [12, 12, 12], scale: [0.75, 0.75, 0.75] },
    // Slow, then fast again: back to full resolution, one step at a time.
    { machine: 'slow then fast', costs: [30, 30, 2, 2, 2], scale: [0.5, 0.5, 0.75, 1, 1] },
  ])('on a $machine machine picks the resolutions $scale', ({ costs, scale }) => {
    expect(scales(run(costs))).toEqual(scale);
  });

  it.each([
    // 2 / 0.2 = 10 ms is faster than the display: its rate.
    { scale: 1, cost: 2, next: { scale: 1, intervalMs: fastest } },
    { scale: 1, cost: 6, next: { scale: 1, intervalMs: 30 } },
    { scale: 1, cost: 8, next: { scale: 1, intervalMs: 40 } },
    // At the lowest resolution only the rate is left to give.
    { scale: 0.5, cost: 20, next: { scale: 0.5, intervalMs: 100 } },
    { scale: 0.5, cost: 120, next: { scale: 0.5, intervalMs: 600 } },
    { scale: 0.5, cost: 400, next: { scale: 0.5, intervalMs: 1000 } },
  ])('keeps frames of $cost ms at scale $scale to a fifth of the clock: $next', ({ scale, cost, next }) => {
    const b = decide({ scale, intervalMs: fastest }, [cost, cost, cost]);
    expect(b.scale).toBe(next.scale);
    expect(b.intervalMs).toBeCloseTo(next.intervalMs, 6);
  });

  it('does not swing between two resolutions on a steady cost near a threshold', () => {
    // 9 ms at full size: 0.75 wants 5.06 / 0.2 = 25 ms, full size 45 ms > 41.7 ms.
    const seen = scales(run([9, 9, 9, 9, 9, 9]));
    expect(seen).toEqual([0.75, 0.75, 0.75, 0.75, 0.75, 0.75]);
  });

  it('takes the median of a batch, so one stall does not lower the resolution', () => {
    const b = decide(fullFrameBudget(settings), [2, 2, 500, 2, 2]);
    expect(b).toEqual(fullFrameBudget(settings));
  });

  it('keeps the budget when no sample is usable', () => {
    const current = { scale: 0.75, intervalMs: 40 };
    expect(decide(current, [])).toBe(current);
    expect(decide(current, [NaN, -1, Infinity])).toBe(current);
  });
});

describe('the program\'s frame budget', () => {
  const tuning = defaultFrameBudgetSettings;
  const display = tuning.fastestMs;
  // What a machine settles at, described by what its frame costs at full resolution.
  const settled = (fullCostMs: number, tune = tuning) => run([fullCostMs, fullCostMs, fullCostMs, fullCostMs], undefined, tune).at(-1)!;
  const beforeFreeFrames = { ...tuning, freeCostMs: 0 };

  it.each([
    // A GPU: the train a class watches turns at the display's rate, as sharp as it comes.
    { cost: 2, scale: 1, intervalMs: display },
    { cost: 3, scale: 1, intervalMs: display },
    { cost: 4.5, scale: 1, intervalMs: display },
    { cost: 6, scale: 1, intervalMs: display },
    // Just beyond, the budget bites: three quarters of the resolution, 6.5 × 0.5625 / 0.1 ms apart.
    { cost: 6.5, scale: 0.75, intervalMs: 36.5625 },
    // Software drawing: half the resolution and a tenth of the clock.
    { cost: 10, scale: 0.5, intervalMs: 25 },
    { cost: 30, scale: 0.5, intervalMs: 75 },
    { cost: 60, scale: 0.5, intervalMs: 150 },
    { cost: 500, scale: 0.5, intervalMs: 1000 },
  ])('a frame of $cost ms at full resolution settles at scale $scale, $intervalMs ms apart', ({ cost, scale, intervalMs }) => {
    const b = settled(cost);
    expect(b.scale).toBe(scale);
    expect(b.intervalMs).toBeCloseTo(intervalMs, 6);
  });

  it.each([7, 10, 15, 20, 30, 45, 80, 200])('a frame of %s ms is budgeted as before free frames were', (cost) => {
    expect(run([cost, cost, cost, cost, cost], undefined, tuning)).toEqual(run([cost, cost, cost, cost, cost], undefined, beforeFreeFrames));
  });

  it('does not switch the resolution at every decision while the cost hovers at the free cost', () => {
    // Up to 6 ms stays sharp; once lowered, it comes back only below 4.8 ms.
    expect(scales(run([5.9, 6.2, 5.5, 5.9, 5.2, 4.5, 5.9], undefined, tuning))).toEqual([1, 0.75, 0.75, 0.75, 0.75, 1, 1]);
  });

  it('comes back to the full budget from half resolution once frames are cheap', () => {
    expect(run([30, 30, 3], undefined, tuning).at(-1)).toEqual(fullFrameBudget(tuning));
  });
});
