// Whether anything in the scene turns, so the view draws only while something moves.

import type { StageAssemblyPlan } from './stageAssemblyPlan';

const turns = (omega: number) => Number.isFinite(omega) && omega !== 0;

/** A turning carrier moves its planets and connectors; a hidden gear's own turning shows nothing. */
export function sceneTurns(plans: readonly StageAssemblyPlan[]): boolean {
  return plans.some((p) => turns(p.carrierOmega) || p.gears.some((g) => g.opacity > 0 && turns(g.localOmega)));
}
