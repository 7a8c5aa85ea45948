// The corrections that follow every edit, run in the same step so that an edit and its
// corrections make one undo step.

import { computePlanetLayout, maxPlanetCopies } from '../core/layout';
import type { GearProfile } from '../core/gearProfile';
import { syncStageGearProfiles } from '../core/gearProfileSettings';
import { clampGlobalStageSpacing, clampStageSpacing, stageSpacingMinimums } from '../core/stageSpacing';
import { parseVariableId, type Coupling, type Stage } from '../core/train';
import type { EditorState, GearState } from './editorState';
import { ownProfile } from './storedRecords';

/** The most planet sets that fit the stage, at least 1. */
export function planetSetsThatFit(stage: Stage): number {
  const fit = maxPlanetCopies(stage);
  return Number.isFinite(fit) ? Math.max(1, fit) : 1;
}

/** The stage's planet sets as used everywhere: its own count (absent is 1) held within 1 and what fits. */
export function cappedPlanetCopies(stage: Stage): number {
  const wanted = Math.max(1, Math.round(stage.planetCopies ?? 1) || 1);
  return Math.max(1, Math.min(planetSetsThatFit(stage), wanted));
}

/** Stages asking for more planet sets than fit are lowered; a stage without a count stays without. */
export function capPlanetCopies(stages: readonly Stage[]): readonly Stage[] {
  let changed = false;
  const next = stages.map((stage) => {
    const capped = cappedPlanetCopies(stage);
    if (capped === (stage.planetCopies ?? 1)) return stage;
    changed = true;
    return { ...stage, planetCopies: capped };
  });
  return changed ? next : stages;
}

/**
 * The one rule for blank coupling rows: a train of several stages without any coupling gets two
 * blank ones; a train of one stage has none. It applies when the number of stages changes; a
 * wholesale load (project, example, saved relation) counts as a change from no stages at all.
 */
export function couplingsForStageCount(
  couplings: readonly Coupling[],
  stageCount: number,
  previousStageCount = 0,
): readonly Coupling[] {
  if (stageCount === previousStageCount) return couplings;
  if (stageCount > 1 && couplings.length === 0) return [{}, {}];
  if (stageCount === 1 && couplings.length > 0) return [];
  return couplings;
}

function stageModule(gear: GearState, stageId: number): number {
  const own = ownProfile(gear, stageId)?.moduleMm;
  if (typeof own === 'number' && Number.isFinite(own) && own > 0) return own;
  const shared = gear.shared.moduleMm;
  return Number.isFinite(shared) && shared > 0 ? shared : 1;
}

function planetDistance(stage: Stage, planet: number, gear: GearState): number | null {
  const position = computePlanetLayout(stage).positions[planet - 1];
  if (!position) return null;
  return Math.hypot(position[0], position[1]) * stageModule(gear, stage.id);
}

interface CoupledPair {
  first: number;
  second: number;
}

/** Stage pairs whose carriers are coupled and that also share a coupled planet at one radius. */
function coupledPlanetPairs(stages: readonly Stage[], couplings: readonly Coupling[], gear: GearState): CoupledPair[] {
  const index = new Map(stages.map((stage, i) => [stage.id, i] as const));
  const carrierPairs = new Set<string>();
  const key = (i: number, j: number) => (i < j ? `${i}:${j}` : `${j}:${i}`);
  for (const c of couplings) {
    const a = c.a === undefined ? null : parseVariableId(c.a);
    const b = c.b === undefined ? null : parseVariableId(c.b);
    if (a?.kind === 'carrier' && b?.kind === 'carrier' && a.stageId !== b.stageId) {
      carrierPairs.add(key(a.stageId, b.stageId));
    }
  }
  const pairs = new Map<string, CoupledPair>();
  for (const c of couplings) {
    const a = c.a === undefined ? null : parseVariableId(c.a);
    const b = c.b === undefined ? null : parseVariableId(c.b);
    if (a?.kind !== 'planet' || b?.kind !== 'planet' || a.stageId === b.stageId) continue;
    const k = key(a.stageId, b.stageId);
    if (!carrierPairs.has(k) || pairs.has(k)) continue;
    const ia = index.get(a.stageId);
    const ib = index.get(b.stageId);
    if (ia === undefined || ib === undefined) continue;
    const da = planetDistance(stages[ia], a.planet ?? 0, gear);
    const db = planetDistance(stages[ib], b.planet ?? 0, gear);
    if (da === null || db === null || Math.abs(da - db) > 0.001) continue;
    pairs.set(k, ia < ib ? { first: ia, second: ib } : { first: ib, second: ia });
  }
  return [...pairs.values()];
}

/**
 * Stages whose carriers and planets are coupled at one radius turn as one part, so they must carry
 * the same number of planet sets: the count the user just changed wins, else that of the smaller id.
 */
export function shareCoupledPlanetCopies(
  stages: readonly Stage[],
  couplings: readonly Coupling[],
  gear: GearState,
  previousStages: readonly Stage[] | null,
): readonly Stage[] {
  // The previous state was corrected too, so its capped counts are what the last evaluation saw.
  const remembered = new Map((previousStages ?? []).map((s) => [s.id, cappedPlanetCopies(s)] as const));
  let next = stages;
  for (const { first, second } of coupledPlanetPairs(stages, couplings, gear)) {
    const a = next[first];
    const b = next[second];
    const ca = cappedPlanetCopies(a);
    const cb = cappedPlanetCopies(b);
    if (ca === cb) continue;
    const changedA = remembered.has(a.id) && remembered.get(a.id) !== ca;
    const changedB = remembered.has(b.id) && remembered.get(b.id) !== cb;
    let winner: number;
    if (changedA !== changedB) winner = changedA ? ca : cb;
    else winner = a.id < b.id ? ca : cb;
    winner = Math.max(1, Math.min(winner, planetSetsThatFit(a), planetSetsThatFit(b)));
    next = next.map((stage, i) => (i === first || i === second ? { ...stage, planetCopies: winner } : stage));
  }
  return next;
}

/** Per-stage profiles follow the stages: removed stages lose theirs, a new one inherits the first's. */
export function followStageProfiles(gear: GearState, stages: readonly Stage[]): GearState {
  const perStage = syncStageGearProfiles(stages, gear.shared, gear.sameForAllPlanetaries, gear.perStage);
  return perStage === gear.perStage ? gear : { ...gear, perStage };
}

/** While several stages exist, spacings are raised (never lowered) to what their couplings need. */
export function raiseStageSpacings(state: EditorState, gear: GearState): GearState {
  if (state.stages.length <= 1) return gear;
  const unit = state.preferences.dimensionUnit;
  const minimums = stageSpacingMinimums(state.stages, state.couplings, unit);
  const raise = (profile: GearProfile, spacing: number) =>
    spacing > profile.stageSpacing ? { ...profile, stageSpacing: spacing } : profile;
  const shared = raise(gear.shared, clampGlobalStageSpacing(gear.shared.stageSpacing, minimums, unit));
  let changed = shared !== gear.shared;
  const perStage = new Map<number, GearProfile>();
  for (const [id, entry] of gear.perStage) {
    const floor = gear.sameForAllPlanetaries
      ? clampGlobalStageSpacing(entry.stageSpacing, minimums, unit)
      : clampStageSpacing(entry.stageSpacing, id, minimums, unit);
    const raised = raise(entry, floor);
    perStage.set(id, raised);
    if (raised !== entry) changed = true;
  }
  return changed ? { ...gear, shared, perStage } : gear;
}

/**
 * Every correction after a change from `previous` (null for a wholesale load) to `next`. Nothing
 * is rewritten that needs no rewrite, so an edit without effect leaves the state as it was.
 */
export function applyCorrections(previous: EditorState | null, next: EditorState): EditorState {
  const capped = capPlanetCopies(next.stages);
  const couplings = couplingsForStageCount(
    next.couplings,
    capped.length,
    previous ? previous.stages.length : 0,
  );
  const stages = shareCoupledPlanetCopies(capped, couplings, next.gear, previous ? previous.stages : null);
  const followed = followStageProfiles(next.gear, stages);
  const corrected: EditorState = { ...next, stages, couplings, gear: followed };
  const gear = raiseStageSpacings(corrected, followed);
  if (stages === next.stages && couplings === next.couplings && gear === next.gear) return next;
  return { ...corrected, gear };
}
