// The train editing operations: pure maps from one editor state to the next, before corrections.

import { checkPlanetaryAssembly } from '../core/assembly';
import { maxChainPlanets, maxStages } from '../core/trainLimits';
import {
  carrierVariableId,
  parseVariableId,
  planetVariableId,
  ringVariableId,
  sunVariableId,
  type Coupling,
  type SpeedRatio,
  type Stage,
  type VariableId,
} from '../core/train';
import { planetSetsThatFit } from './corrections';
import { copyStage, ratioList, splitRatios, type EditorState } from './editorState';
import { parseTypedNumber } from '../core/lenientNumber';
import { clampToothCount, maxToothCount } from './toothCount';

export type StageChange = Partial<Omit<Stage, 'id'>>;
export type RatioEnd = 'entrada' | 'saida';
export type CouplingEnd = 'a' | 'b';

export type TrainEdit =
  | { type: 'addPlanetary' }
  | { type: 'removeStage'; stageId: number }
  | { type: 'updateStage'; stageId: number; change: StageChange }
  | { type: 'setSunTeeth'; stageId: number; text: string }
  | { type: 'setPlanetTeeth'; stageId: number; index: number; text: string }
  | { type: 'setRingTeeth'; stageId: number; text: string }
  | { type: 'setPlanetCopies'; stageId: number; text: string }
  | { type: 'removeSun' | 'restoreSun' | 'removeRing' | 'restoreRing' | 'addPlanetToStage'; stageId: number }
  | { type: 'removePlanet'; stageId: number; index: number }
  | { type: 'addSpeed' }
  | { type: 'setSpeedMember'; index: number; member: VariableId | '' }
  | { type: 'setSpeedValue'; index: number; text: string }
  | { type: 'removeSpeed'; index: number }
  | { type: 'addCoupling' }
  | { type: 'setCouplingEnd'; index: number; end: CouplingEnd; member: VariableId | '' }
  | { type: 'removeCoupling'; index: number }
  | { type: 'addSpeedRatio' }
  | { type: 'setRatioEnd'; index: number; end: RatioEnd; member: VariableId | '' }
  | { type: 'removeRatio'; index: number };

const DEFAULT_SUN = 20;
const DEFAULT_RING = 60;
const DEFAULT_NEW_PLANET = 12;

const chainHasRoom = (stage: Stage): boolean => stage.planetsZ.length < maxChainPlanets;
export const canAddPlanet = (state: EditorState): boolean => state.stages.some(chainHasRoom);
export const canAddPlanetToStage = (state: EditorState, stageId: number): boolean =>
  state.stages.some((s) => s.id === stageId && chainHasRoom(s));
export const canAddPlanetary = (state: EditorState): boolean => state.stages.length < maxStages;

/**
 * Applies one train edit; an edit that is refused, or names a stage that is gone, returns `state` itself.
 * A member that the edit took away (its "×", a cleared ring field, its stage removed) is forgotten
 * everywhere: a speed row naming it loses its member, a ratio its end, a coupling with it goes.
 */
export function applyTrainEdit(state: EditorState, edit: TrainEdit): EditorState {
  return forgetVanishedMembers(state, editTrain(state, edit));
}

function editTrain(state: EditorState, edit: TrainEdit): EditorState {
  switch (edit.type) {
    case 'addPlanetary':
      return addPlanetary(state);
    case 'removeStage':
      return removeStage(state, edit.stageId);
    case 'updateStage':
      return updateStage(state, edit.stageId, () => edit.change);
    case 'setSunTeeth': {
      const teeth = typedTeeth(edit.text);
      return teeth === null ? state : updateStage(state, edit.stageId, () => ({ solarZ: teeth }));
    }
    case 'setRingTeeth': {
      if (edit.text.trim() === '') return updateStage(state, edit.stageId, () => ({ annulusZ: null }));
      const teeth = typedTeeth(edit.text);
      return teeth === null ? state : updateStage(state, edit.stageId, () => ({ annulusZ: teeth }));
    }
    case 'setPlanetTeeth': {
      const teeth = typedTeeth(edit.text);
      if (teeth === null) return state;
      return updateStage(state, edit.stageId, (stage) => {
        if (!(edit.index >= 0 && edit.index < stage.planetsZ.length)) return null;
        const planetsZ = [...stage.planetsZ];
        planetsZ[edit.index] = teeth;
        return { planetsZ };
      });
    }
    case 'setPlanetCopies': {
      const typed = parseTypedNumber(edit.text);
      if (Number.isNaN(typed) && edit.text.trim() !== '') return state;
      return updateStage(state, edit.stageId, (stage) => {
        const wanted = Number.isNaN(typed) ? 1 : Math.round(typed);
        return { planetCopies: Math.max(1, Math.min(wanted, planetSetsThatFit(stage))) };
      });
    }
    case 'removeSun':
      return updateStage(state, edit.stageId, (s) => ({ lastSolarZ: s.solarZ ?? s.lastSolarZ ?? DEFAULT_SUN, solarZ: null }));
    case 'restoreSun':
      return updateStage(state, edit.stageId, (s) => ({ solarZ: s.lastSolarZ ?? DEFAULT_SUN }));
    case 'removeRing':
      return updateStage(state, edit.stageId, (s) => ({
        lastAnnulusZ: s.annulusZ ?? s.lastAnnulusZ ?? DEFAULT_RING,
        annulusZ: null,
      }));
    case 'restoreRing':
      return updateStage(state, edit.stageId, (s) => ({ annulusZ: s.lastAnnulusZ ?? DEFAULT_RING }));
    case 'addPlanetToStage':
      return addPlanetToStage(state, edit.stageId);
    case 'removePlanet':
      return removePlanet(state, edit.stageId, edit.index);
    case 'addSpeed':
      return { ...state, speeds: [...state.speeds, { value: 0 }] };
    case 'setSpeedMember':
      return setSpeedMember(state, edit.index, edit.member);
    case 'setSpeedValue': {
      if (!inRange(edit.index, state.speeds.length)) return state;
      // An empty field is 0; a text that is no number (or overflows) leaves the speed as it was.
      const value = edit.text.trim() === '' ? 0 : parseTypedNumber(edit.text);
      if (!Number.isFinite(value)) return state;
      return { ...state, speeds: state.speeds.map((s, i) => (i === edit.index ? { ...s, value } : s)) };
    }
    case 'removeSpeed':
      if (state.speeds.length <= 1 || !inRange(edit.index, state.speeds.length)) return state;
      return { ...state, speeds: state.speeds.filter((_, i) => i !== edit.index) };
    case 'addCoupling':
      return { ...state, couplings: [...state.couplings, {}] };
    case 'setCouplingEnd':
      return setCouplingEnd(state, edit.index, edit.end, edit.member);
    case 'removeCoupling':
      if (!inRange(edit.index, state.couplings.length)) return state;
      return { ...state, couplings: state.couplings.filter((_, i) => i !== edit.index) };
    case 'addSpeedRatio':
      return { ...state, extraRatios: [...state.extraRatios, {}] };
    case 'setRatioEnd': {
      const list = ratioList(state);
      if (!inRange(edit.index, list.length)) return state;
      list[edit.index] = withEnd(list[edit.index], edit.end, edit.member);
      return { ...state, ...splitRatios(list) };
    }
    case 'removeRatio': {
      const list = ratioList(state);
      if (!inRange(edit.index, list.length)) return state;
      return { ...state, ...splitRatios(list.filter((_, i) => i !== edit.index)) };
    }
  }
}

/** The count a typed text gives: an empty field is the minimum; a text that is no number gives null. */
function typedTeeth(text: string): number | null {
  if (text.trim() === '') return clampToothCount(Number.NaN);
  const n = parseTypedNumber(text);
  return Number.isNaN(n) ? null : clampToothCount(n);
}

const inRange = (index: number, length: number) => Number.isInteger(index) && index >= 0 && index < length;

function withEnd<T extends object, K extends keyof T>(record: T, key: K, member: VariableId | ''): T {
  const out = { ...record };
  if (member === '') delete out[key];
  else out[key] = member as T[K];
  return out;
}

/** Replaces one stage by its changed copy; `change` returning null refuses the edit. */
export function updateStage(
  state: EditorState,
  stageId: number,
  change: (stage: Stage) => StageChange | null,
): EditorState {
  const index = state.stages.findIndex((s) => s.id === stageId);
  if (index < 0) return state;
  const patch = change(state.stages[index]);
  if (!patch) return state;
  const stages = [...state.stages];
  stages[index] = { ...stages[index], ...patch, id: stageId };
  return { ...state, stages };
}

function addPlanetary(state: EditorState): EditorState {
  if (!canAddPlanetary(state)) return state;
  const last = state.stages[state.stages.length - 1];
  // Largest id + 1: after removals and reordered files the last id need not be the largest.
  const id = state.stages.reduce((max, s) => Math.max(max, s.id), 0) + 1;
  if (!last) return { ...state, stages: [{ id, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 1 }] };
  const stage: Stage = {
    id,
    solarZ: last.solarZ ?? null,
    planetsZ: [...last.planetsZ],
    annulusZ: last.annulusZ ?? null,
  };
  const lastSolarZ = last.lastSolarZ ?? last.solarZ ?? undefined;
  const lastAnnulusZ = last.lastAnnulusZ ?? last.annulusZ ?? undefined;
  if (lastSolarZ !== undefined) stage.lastSolarZ = lastSolarZ;
  if (lastAnnulusZ !== undefined) stage.lastAnnulusZ = lastAnnulusZ;
  stage.planetCopies = last.planetCopies ?? 1;
  return { ...state, stages: [...state.stages, stage] };
}

function removeStage(state: EditorState, stageId: number): EditorState {
  if (state.stages.length <= 1 || !state.stages.some((s) => s.id === stageId)) return state;
  // Its members are forgotten everywhere afterwards, or the forms and results would show their bare ids.
  return {
    ...state,
    stages: state.stages.filter((s) => s.id !== stageId),
    couplings: state.couplings.filter((c) => c.a !== undefined && c.b !== undefined),
  };
}

/**
 * Rewrites every reference to members in speeds, ratios and couplings: `rename` gives the new id,
 * or null to forget it (the speed row loses its member, the ratio its end, the coupling goes).
 */
function renameMembers(state: EditorState, rename: (id: VariableId) => VariableId | null): EditorState {
  const map = (id: VariableId | undefined) => (id === undefined ? undefined : (rename(id) ?? undefined));
  const speeds = state.speeds.map((s) => {
    if (s.var === undefined) return s;
    const v = map(s.var);
    if (v === s.var) return s;
    return v === undefined ? { value: s.value } : { ...s, var: v };
  });
  const ratioOf = (r: SpeedRatio): SpeedRatio => {
    const entrada = map(r.entrada);
    const saida = map(r.saida);
    if (entrada === r.entrada && saida === r.saida) return r;
    const out: SpeedRatio = {};
    if (entrada !== undefined) out.entrada = entrada;
    if (saida !== undefined) out.saida = saida;
    return out;
  };
  const couplings: Coupling[] = [];
  for (const c of state.couplings) {
    const a = map(c.a);
    const b = map(c.b);
    if ((c.a !== undefined && a === undefined) || (c.b !== undefined && b === undefined)) continue;
    couplings.push(a === c.a && b === c.b ? c : { ...(a !== undefined && { a }), ...(b !== undefined && { b }) });
  }
  return {
    ...state,
    speeds,
    ratio: ratioOf(state.ratio),
    extraRatios: state.extraRatios.map(ratioOf),
    couplings,
  };
}

/** The ids of every member the stages hold: sun and ring while present, carrier, each planet. */
function memberIds(stages: readonly Stage[]): Set<VariableId> {
  const ids = new Set<VariableId>();
  for (const stage of stages) {
    if (stage.solarZ !== null) ids.add(sunVariableId(stage.id));
    if (stage.annulusZ !== null) ids.add(ringVariableId(stage.id));
    ids.add(carrierVariableId(stage.id));
    stage.planetsZ.forEach((_, i) => ids.add(planetVariableId(stage.id, i + 1)));
  }
  return ids;
}

/** Members held before the edit and gone after it are forgotten; ids that named nothing before stay. */
function forgetVanishedMembers(before: EditorState, after: EditorState): EditorState {
  if (after === before || after.stages === before.stages) return after;
  const remaining = memberIds(after.stages);
  const vanished = [...memberIds(before.stages)].filter((id) => !remaining.has(id));
  if (vanished.length === 0) return after;
  const gone = new Set(vanished);
  return renameMembers(after, (id) => (gone.has(id) ? null : id));
}

// A ring resized for the chain obeys the same maximum as a typed one; a stage that then cannot be
// assembled says so in the results instead of building a ring the view and the file cannot hold.
function grownRing(teeth: number): number {
  return Math.min(teeth, maxToothCount);
}

function addPlanetToStage(state: EditorState, stageId: number): EditorState {
  if (!canAddPlanetToStage(state, stageId)) return state;
  const next = updateStage(state, stageId, (stage) => {
    const added = stage.planetsZ.length > 0 ? stage.planetsZ[stage.planetsZ.length - 1] : DEFAULT_NEW_PLANET;
    const change: StageChange = { planetsZ: [...stage.planetsZ, added] };
    if (stage.planetsZ.length === 1 && stage.annulusZ !== null) {
      // From one planet to two, the ring grows so that a straight carrier fits.
      const sun = stage.solarZ ?? stage.lastSolarZ ?? 0;
      change.annulusZ = change.lastAnnulusZ = grownRing(Math.round(sun + 2 * (stage.planetsZ[0] + added)));
    }
    return change;
  });
  if (next === state) return state;
  return { ...next, camera: { ...next.camera, fit: next.camera.fit + 1 } };
}

function removePlanet(state: EditorState, stageId: number, index: number): EditorState {
  const stage = state.stages.find((s) => s.id === stageId);
  if (!stage || stage.planetsZ.length <= 1 || !inRange(index, stage.planetsZ.length)) return state;
  const planetsZ = stage.planetsZ.filter((_, i) => i !== index);
  const shortened: Stage = { ...copyStage(stage), planetsZ };
  const sun = stage.solarZ ?? stage.lastSolarZ;
  if (stage.annulusZ !== null && sun !== undefined && sun !== null) {
    const copies = Math.max(1, Math.min(Math.round(stage.planetCopies ?? 1) || 1, planetSetsThatFit(shortened)));
    if (!checkPlanetaryAssembly(sun, planetsZ, stage.annulusZ, copies).valido) {
      shortened.annulusZ = shortened.lastAnnulusZ = grownRing(sun + 2 * planetsZ.reduce((sum, z) => sum + z, 0));
    }
  }
  const next = { ...state, stages: state.stages.map((s) => (s.id === stageId ? shortened : s)) };
  // Planet k of this chain is named by its position: the removed one is forgotten, those after it move up.
  const removed = index + 1;
  return renameMembers(next, (id) => {
    const parsed = parseVariableId(id);
    if (parsed?.kind !== 'planet' || parsed.stageId !== stageId || parsed.planet === undefined) return id;
    if (parsed.planet === removed) return null;
    return parsed.planet > removed ? planetVariableId(stageId, parsed.planet - 1) : id;
  });
}

function setSpeedMember(state: EditorState, index: number, member: VariableId | ''): EditorState {
  if (!inRange(index, state.speeds.length)) return state;
  if (member !== '' && state.speeds.some((s, i) => i !== index && s.var === member)) return state;
  return { ...state, speeds: state.speeds.map((s, i) => (i === index ? withEnd(s, 'var', member) : s)) };
}

function setCouplingEnd(state: EditorState, index: number, end: CouplingEnd, member: VariableId | ''): EditorState {
  if (state.couplings.length === 0 && index === 0) {
    // The form shows one blank row for an empty list; choosing in it creates the first coupling.
    return member === '' ? state : { ...state, couplings: [{ [end]: member }] };
  }
  if (!inRange(index, state.couplings.length)) return state;
  const other = state.couplings[index][end === 'a' ? 'b' : 'a'];
  if (member !== '' && member === other) return state;
  return {
    ...state,
    couplings: state.couplings.map((c, i) => (i === index ? withEnd(c, end, member) : c)),
  };
}
