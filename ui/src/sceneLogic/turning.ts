// The turning state of a part or group, advanced once a frame by the scene clock without
// allocating: a change of rate continues from the current angle, only a restart goes back to 0.

export interface TurnState {
  started: boolean;
  t0: number;
  theta0: number;
  omega0: number;
  angle: number;
}

export const newTurnState = (): TurnState => ({ started: false, t0: 0, theta0: 0, omega0: 0, angle: 0 });

export function restartTurn(state: TurnState): void {
  state.started = false;
  state.t0 = 0;
  state.theta0 = 0;
  state.omega0 = 0;
  state.angle = 0;
}

/**
 * Gears, rings, markers and the groups they sit in: the angle is θ0 + ω0 × (now − t0), rebased
 * whenever the rate changes. Groups follow the same rule as the parts in them: a group that took a
 * new rate back to its previous frame would leave its coupled members behind at every change of
 * speed, and by the whole wait when the train moves again after standing still (no frames are drawn
 * meanwhile).
 */
export function advanceTurn(state: TurnState, now: number, omega: number): number {
  const rate = Number.isFinite(omega) ? omega : 0;
  if (!state.started) {
    state.started = true;
    state.t0 = now;
    state.theta0 = 0;
    state.omega0 = rate;
    state.angle = 0;
    return 0;
  }
  if (rate !== state.omega0) {
    state.theta0 += state.omega0 * (now - state.t0);
    state.t0 = now;
    state.omega0 = rate;
  }
  state.angle = state.theta0 + state.omega0 * (now - state.t0);
  return state.angle;
}
