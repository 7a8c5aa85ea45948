// How often and how sharply the turning train is drawn. A machine without a GPU draws a frame in
// tens of milliseconds on every core it has; drawing back to back would keep it flat out while the
// program merely sits open. A frame that costs a few milliseconds at full resolution (a GPU draws
// the train) is simply drawn at the display's rate. Beyond that the budget keeps the time spent
// drawing to a share of the wall clock: first by drawing less often (down to a floor rate), then at
// a lower resolution, and it climbs back to full resolution and full rate once frames are cheap
// again.

export interface FrameBudget {
  /** Share of the canvas's own pixel ratio drawn, 1 = full resolution. */
  scale: number;
  /** Time from the start of one frame to the start of the next, in milliseconds. */
  intervalMs: number;
}

export interface FrameBudgetSettings {
  /** Frames up to this cost at full resolution, in ms, are drawn at full resolution and the display's rate. */
  freeCostMs: number;
  /** Share of the wall clock a dearer frame may take. */
  duty: number;
  /** The shortest interval (the display's own rate). */
  fastestMs: number;
  /** Below this rate the resolution goes down before the rate does. */
  floorRateMs: number;
  /** The longest interval, whatever the frames cost. */
  slowestMs: number;
  scales: readonly number[];
}

export const defaultFrameBudgetSettings: FrameBudgetSettings = {
  freeCostMs: 6,
  duty: 0.1,
  fastestMs: 1000 / 60,
  floorRateMs: 1000 / 24,
  slowestMs: 1000,
  scales: [1, 0.75, 0.5],
};

export const fullFrameBudget = (settings: FrameBudgetSettings = defaultFrameBudgetSettings): FrameBudget => ({
  scale: settings.scales[0],
  intervalMs: settings.fastestMs,
});

/** Samples (frame costs in ms, each measured to the end of its drawing) that make one decision. */
export const budgetSampleCount = 5;

/**
 * Coming back from a lower resolution, frames must be this much cheaper than the free cost, so a
 * cost that hovers at the edge does not switch the resolution at every decision.
 */
const freeReturnShare = 0.8;

const clamp = (x: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, x));

function median(xs: readonly number[]): number {
  const s = xs.filter((x) => Number.isFinite(x) && x >= 0).sort((a, b) => a - b);
  if (s.length === 0) return NaN;
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

/**
 * The next budget from the frame costs measured under the current one. A frame's cost is taken to
 * follow its pixel count (the square of the scale). Frames whose full-resolution cost is within the
 * free cost get the full budget. Otherwise, when even the floor rate would spend more than
 * the duty, the resolution goes down at once to the first scale whose frames fit the floor rate
 * (or the lowest): each change of resolution reallocates the canvas, which on a machine without a
 * GPU holds the page for a twentieth of a second or more. It goes up one step only when the larger
 * frames would still fit the floor rate with room to spare, so the choice does not swing back and
 * forth.
 */
export function nextFrameBudget(
  current: FrameBudget,
  costsMs: readonly number[],
  settings: FrameBudgetSettings = defaultFrameBudgetSettings,
): FrameBudget {
  const cost = median(costsMs);
  if (!Number.isFinite(cost)) return current;
  const { scales, duty } = settings;
  let index = scales.indexOf(current.scale);
  if (index < 0) index = 0;
  const fullCost = cost * (scales[0] / scales[index]) ** 2;
  if (fullCost <= settings.freeCostMs * (index === 0 ? 1 : freeReturnShare)) return fullFrameBudget(settings);
  const wanted = (c: number) => c / duty;
  let scaledCost = cost;
  if (wanted(cost) > settings.floorRateMs && index < scales.length - 1) {
    const from = scales[index];
    do {
      index += 1;
      scaledCost = cost * (scales[index] / from) ** 2;
    } while (wanted(scaledCost) > settings.floorRateMs && index < scales.length - 1);
  } else if (index > 0) {
    const up = scales[index - 1];
    const upCost = cost * (up / scales[index]) ** 2;
    if (wanted(upCost) <= 0.7 * settings.floorRateMs) {
      scaledCost = upCost;
      index -= 1;
    }
  }
  return { scale: scales[index], intervalMs: clamp(wanted(scaledCost), settings.fastestMs, settings.slowestMs) };
}
