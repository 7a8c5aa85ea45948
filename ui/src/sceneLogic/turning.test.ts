import { describe, expect, it } from 'vitest';
import { advanceGroup, advanceTurn, newTurnState, restartTurn } from './turning';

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

  it('integrates a group over each frame step, forgetting the time on a restart', () => {
    const g = newTurnState();
    expect(advanceGroup(g, 10, 1)).toBe(0);
    expect(advanceGroup(g, 11, 1)).toBeCloseTo(1);
    expect(advanceGroup(g, 12, 3)).toBeCloseTo(4);
    restartTurn(g);
    expect(advanceGroup(g, 20, 3)).toBe(0);
    expect(advanceGroup(g, 21, 3)).toBeCloseTo(3);
  });
});
