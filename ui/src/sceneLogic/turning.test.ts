import { describe, expect, it } from 'vitest';
import { advanceTurn, newTurnState, restartTurn } from './turning';

describe('turning parts', () => {
  it('starts at 0 on its first frame and turns at its rate after', () => {
    const s = newTurnState();
    expect(advanceTurn(s, 3, 2)).toBe(0);
    expect(advanceTurn(s, 4, 2)).toBeCloseTo(2);
  });

  it('keeps its angle when the speed changes mid-run and only changes the rate from then on', () => {
    const s = newTurnState();
    advanceTurn(s, 0, 1);
    expect(advanceTurn(s, 2, 1)).toBeCloseTo(2);
    expect(advanceTurn(s, 2, -3)).toBeCloseTo(2);
    expect(advanceTurn(s, 3, -3)).toBeCloseTo(-1);
    expect(advanceTurn(s, 5, 0)).toBeCloseTo(-7);
    expect(advanceTurn(s, 9, 0)).toBeCloseTo(-7);
  });

  it('goes back to 0 on a restart', () => {
    const s = newTurnState();
    advanceTurn(s, 0, 1);
    advanceTurn(s, 5, 1);
    restartTurn(s);
    expect(advanceTurn(s, 6, 1)).toBe(0);
    expect(advanceTurn(s, 7, 1)).toBeCloseTo(1);
  });

  // A member inside a turning group turns at the group's rate plus its own; a coupled member of
  // another stage at the same absolute rate must stand at the same absolute angle on every frame.
  // Frames: [time, group rate, absolute rate]; no frame is drawn while the train stands still.
  it.each([
    ['a change of speed', [[0, 1, 3], [0.5, 1, 3], [1, 2, -1], [1.5, 2, -1], [2, 2, -1]]],
    ['standing still, then moving again after a wait', [[0, 1, 3], [1, 1, 3], [1.2, 0, 0], [9, 2, 5], [9.5, 2, 5]]],
    ['frames at uneven steps with the rates changing at each', [[0, 0.3, 0.1], [0.01, -2, 4], [0.5, 1, 1], [3, 0, 2], [3.02, 5, -5]]],
  ] as const)('keep coupled members in frames of different rates together through %s', (_name, frames) => {
    const group = newTurnState();
    const inGroup = newTurnState();
    const alone = newTurnState();
    for (const [t, groupRate, rate] of frames) {
      const nested = advanceTurn(group, t, groupRate) + advanceTurn(inGroup, t, rate - groupRate);
      expect(nested).toBeCloseTo(advanceTurn(alone, t, rate), 12);
    }
  });
});
