// Shared by the page benchmarks: the baseline of a frame, and the figures taken from samples.

import type { Page } from 'playwright-core';

/** An event to the next frame with nothing else to do: the floor under every figure. */
export async function baselineFrame(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      new Promise<number>((resolve) => {
        const start = performance.now();
        requestAnimationFrame(() => resolve(performance.now() - start));
      }),
  );
}

export const median = (xs: number[]): number => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

/** The value below which the given share of the samples lies. */
export const percentile = (xs: number[], share: number): number => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * share))];
};
