// Reading a project file: a text is refused whole, or each field is taken, repaired or defaulted.

import { clampBacklash, normalizeToothProfile } from '../core/gearProfile';
import type { Language } from '../core/textDictionary';
import { maxChainPlanets, maxStages } from '../core/trainLimits';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from '../core/train';
import { systemRandom } from './clock';
import { couplingsForStageCount } from './corrections';
import { projectAppName, projectFormatVersion, type ProjectData, type ProjectFile } from './projectFile';
import { defaultRelationsPanelTitle, makeRelationId, relationLabel, type IdSources } from './savedRelations';
import type {
  RelationSnapshot,
  SavedRelation,
  SavedRelationsPanel,
  StoredGearFields,
  StoredGearProfile,
  StoredPlanetaryProfile,
} from './storedRecords';
import { normalizeTimeScale } from './timeScale';
import { clampToothCount } from './toothCount';

type JsonObject = Record<string, unknown>;

/** Why a file is refused though it is a project: a train longer than any the program holds. */
export type ProjectRefusal =
  | { kind: 'tooManyStages'; count: number }
  | { kind: 'tooManyPlanets'; count: number };

/** What reading found out along the way, for the file as a whole. */
interface Reading {
  /** A tooth count was rounded, held within its limits, or a planet of no teeth dropped. */
  countsRewritten: boolean;
  /** The first train, of the project or of a saved relation, that is too long. */
  refusal: ProjectRefusal | null;
}

const isObject = (value: unknown): value is JsonObject =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

// Only the file's own keys count: "constructor" or "toString" must not reach Object.prototype.
const own = (record: JsonObject, key: string): unknown => (Object.hasOwn(record, key) ? record[key] : undefined);

const DECIMAL_LITERAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/**
 * A value of a file as a number: a number is itself, a text is read as a decimal number after
 * trimming (empty is 0; hex, "Infinity" and other texts are not numbers), true is 1, false and null
 * are 0; lists and objects are not numbers (NaN).
 */
export function readFileNumber(value: unknown): number {
  if (typeof value === 'number') return value;
  if (typeof value === 'string') {
    const text = value.trim();
    if (text === '') return 0;
    return DECIMAL_LITERAL.test(text) ? Number(text) : Number.NaN;
  }
  if (value === true) return 1;
  if (value === false || value === null) return 0;
  return Number.NaN;
}

function finiteOrNull(value: unknown): number | null {
  const n = readFileNumber(value);
  return Number.isFinite(n) ? n : null;
}

const text = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);
const nonBlank = (value: unknown): string | undefined =>
  typeof value === 'string' && value.trim() !== '' ? value : undefined;

// A count is a whole number within the form's limits wherever it comes from: a fractional, negative
// or zero count solves and draws a train that cannot exist, and a million teeth stall the view.
const heldTeeth = clampToothCount;

/** The count as the editor holds it, noting when that is not the count the file has. */
function teeth(n: number, reading: Reading): number {
  const held = heldTeeth(n);
  if (held !== n) reading.countsRewritten = true;
  return held;
}

function optionalTeeth(value: unknown, reading: Reading): number | null {
  if (value === undefined || value === null) return null;
  const n = finiteOrNull(value);
  return n === null ? null : teeth(n, reading);
}

// Ids name members ("omega_s3"), key the gear data and make the next id (largest + 1), so only
// positive whole numbers that stay exact after + 1 are taken, each once.
const isStageId = (n: number | null): n is number => n !== null && Number.isSafeInteger(n) && n >= 1;

function readStage(item: unknown, taken: ReadonlySet<number>, reading: Reading): Stage | null {
  if (!isObject(item)) return null;
  const id = finiteOrNull(own(item, 'id'));
  if (!isStageId(id) || taken.has(id)) return null;
  const list = own(item, 'planetsZ');
  const given = Array.isArray(list) ? list : [];
  if (given.length > maxChainPlanets) {
    reading.refusal ??= { kind: 'tooManyPlanets', count: given.length };
    return null;
  }
  const counts = given.map(readFileNumber).filter((n) => Number.isFinite(n) && n > 0);
  if (counts.length !== given.length) reading.countsRewritten = true;
  const planetsZ = counts.map((n) => teeth(n, reading));
  if (planetsZ.length === 0) return null;
  const stage: Stage = {
    id,
    solarZ: optionalTeeth(own(item, 'solarZ'), reading),
    planetsZ,
    annulusZ: optionalTeeth(own(item, 'annulusZ'), reading),
  };
  const lastSolarZ = finiteOrNull(own(item, 'lastSolarZ'));
  if (lastSolarZ !== null) stage.lastSolarZ = teeth(lastSolarZ, reading);
  const lastAnnulusZ = finiteOrNull(own(item, 'lastAnnulusZ'));
  if (lastAnnulusZ !== null) stage.lastAnnulusZ = teeth(lastAnnulusZ, reading);
  const copies = finiteOrNull(own(item, 'planetCopies'));
  if (copies !== null) stage.planetCopies = Math.max(1, Math.round(copies));
  return stage;
}

/**
 * The stages taken from a list; null when the value is not a list, no stage is taken, or the list
 * is longer than any train (which is refused before any stage is read).
 */
function readStages(value: unknown, reading: Reading): Stage[] | null {
  if (!Array.isArray(value)) return null;
  if (value.length > maxStages) {
    reading.refusal ??= { kind: 'tooManyStages', count: value.length };
    return null;
  }
  const stages: Stage[] = [];
  const ids = new Set<number>();
  for (const item of value) {
    const stage = readStage(item, ids, reading);
    if (reading.refusal) return null;
    if (!stage) continue;
    ids.add(stage.id);
    stages.push(stage);
  }
  return stages.length > 0 ? stages : null;
}

function readSpeeds(value: unknown): KnownSpeed[] {
  const speeds: KnownSpeed[] = [];
  for (const item of Array.isArray(value) ? value : []) {
    if (!isObject(item)) continue;
    const speedValue = finiteOrNull(own(item, 'value'));
    if (speedValue === null) continue;
    const member = text(own(item, 'var'));
    speeds.push(member === undefined ? { value: speedValue } : { var: member, value: speedValue });
  }
  return speeds.length > 0 ? speeds : [{ value: 0 }];
}

function readRatio(value: unknown): SpeedRatio {
  const ratio: SpeedRatio = {};
  if (!isObject(value)) return ratio;
  const entrada = text(own(value, 'entrada'));
  const saida = text(own(value, 'saida'));
  if (entrada !== undefined) ratio.entrada = entrada;
  if (saida !== undefined) ratio.saida = saida;
  return ratio;
}

function readRatios(value: unknown, ratio: SpeedRatio): SpeedRatio[] {
  if (!Array.isArray(value)) return [{ ...ratio }];
  const ratios = value.filter(isObject).map(readRatio);
  return ratios.length > 0 ? ratios : [{ ...ratio }];
}

/**
 * Rows with neither end are dropped, then the editor's own rule for blank rows applies, so that
 * what is read is what the editor will hold: a file it wrote opens unchanged and clean.
 */
function readCouplings(value: unknown, stageCount: number): Coupling[] {
  const couplings: Coupling[] = [];
  for (const item of Array.isArray(value) ? value : []) {
    if (!isObject(item)) continue;
    const a = text(own(item, 'a'));
    const b = text(own(item, 'b'));
    if (!a && !b) continue;
    const coupling: Coupling = {};
    if (a !== undefined) coupling.a = a;
    if (b !== undefined) coupling.b = b;
    couplings.push(coupling);
  }
  return couplingsForStageCount(couplings, stageCount).map((c) => ({ ...c }));
}

function atLeast(value: unknown, min: number, fallback: number): number {
  const n = finiteOrNull(value);
  return n === null ? fallback : Math.max(min, n);
}

function within(value: unknown, min: number, max: number, fallback: number): number {
  const n = finiteOrNull(value);
  return n === null ? fallback : Math.min(max, Math.max(min, n));
}

const flag = (value: unknown, fallback: boolean): boolean => (typeof value === 'boolean' ? value : fallback);

function readGearFields(record: JsonObject): StoredGearFields {
  const module = atLeast(own(record, 'module'), 1, 1);
  const backlash = finiteOrNull(own(record, 'backlash'));
  return {
    module,
    pressureDeg: within(own(record, 'pressureDeg'), 1, 50, 20),
    width: atLeast(own(record, 'width'), 1, 10),
    helixDeg: within(own(record, 'helixDeg'), -70, 70, 0),
    ringThickness: atLeast(own(record, 'ringThickness'), 1, 5),
    stageSpacing: atLeast(own(record, 'stageSpacing'), 1, 20),
    backlash: backlash === null ? 0 : clampBacklash(backlash, module),
    undercut: flag(own(record, 'undercut'), true),
    toothProfile: normalizeToothProfile(own(record, 'toothProfile')),
    backlashPlanetsOnly: flag(own(record, 'backlashPlanetsOnly'), false),
  };
}

function readGear(value: unknown): StoredGearProfile {
  const record = isObject(value) ? value : {};
  const gear = {
    ...readGearFields(record),
    sameForAllPlanetaries: flag(own(record, 'sameForAllPlanetaries'), true),
  };
  const list = own(record, 'planetaryProfiles');
  // Without a list the key stays out, as the file had it; the editor then gives every stage the
  // shared data.
  if (!Array.isArray(list)) return gear as StoredGearProfile;
  const planetaryProfiles: StoredPlanetaryProfile[] = [];
  for (const item of list) {
    if (!isObject(item)) continue;
    const stageId = finiteOrNull(own(item, 'stageId'));
    if (stageId !== null) planetaryProfiles.push({ stageId, ...readGearFields(item) });
  }
  return { ...gear, planetaryProfiles };
}

/** The train, its conditions and its gear data; null when no stage is taken. */
function readTrain(record: JsonObject, reading: Reading): RelationSnapshot | null {
  const stages = readStages(own(record, 'stages'), reading);
  if (!stages) return null;
  const ratio = readRatio(own(record, 'ratio'));
  return {
    stages,
    speeds: readSpeeds(own(record, 'speeds')),
    ratio,
    ratios: readRatios(own(record, 'ratios'), ratio),
    couplings: readCouplings(own(record, 'couplings'), stages.length),
    gear: readGear(own(record, 'gear')),
  };
}

function readPanel(value: unknown, lang: Language, sources: IdSources, reading: Reading): SavedRelationsPanel | null {
  if (!isObject(value)) return null;
  const list = own(value, 'items');
  const items: SavedRelation[] = [];
  const ids = new Set<string>();
  for (const item of Array.isArray(list) ? list : []) {
    if (!isObject(item)) continue;
    const snapshotRecord = own(item, 'snapshot');
    const snapshot = isObject(snapshotRecord) ? readTrain(snapshotRecord, reading) : null;
    if (reading.refusal) return null;
    if (!snapshot) continue;
    // Rename, recall and remove find a relation by its id, so a repeated id would act on both.
    const given = nonBlank(own(item, 'id'));
    const id = given !== undefined && !ids.has(given) ? given : freshRelationId(ids, sources);
    ids.add(id);
    const label = nonBlank(own(item, 'label')) ?? relationLabel(items.length + 1, lang);
    items.push({ id, label, snapshot });
  }
  if (items.length === 0) return null;
  return { title: nonBlank(own(value, 'title')) ?? defaultRelationsPanelTitle(lang), items };
}

function freshRelationId(taken: ReadonlySet<string>, sources: IdSources): string {
  const base = makeRelationId(sources);
  let id = base;
  for (let n = 2; taken.has(id); n++) id = `${base}-${n}`;
  return id;
}

const systemIdSources: IdSources = { now: () => Date.now(), random: systemRandom };

export type ProjectReading =
  | {
      ok: true;
      file: ProjectFile;
      /** Some tooth count of the file is not what the editor now holds: the project is not as saved. */
      countsRewritten: boolean;
    }
  | { ok: false; refusal: ProjectRefusal | null };

/**
 * Reads a project text. It is refused, with no reason, when it is not JSON (a byte-order mark
 * included), its data is not an object, its version is other than 1 or no stage can be taken; and
 * with its reason when the project or a saved relation holds more stages, or a chain more planets,
 * than any train: then no part of it is taken. Relations without an id get one from `sources`, and
 * so does a file without `savedAt`.
 */
export function readProjectText(source: string, lang: Language, sources: IdSources = systemIdSources): ProjectReading {
  const refused = (reading: Reading): ProjectReading => ({ ok: false, refusal: reading.refusal });
  const reading: Reading = { countsRewritten: false, refusal: null };
  if (typeof source !== 'string') return refused(reading);
  let value: unknown;
  try {
    value = JSON.parse(source);
  } catch {
    return refused(reading);
  }
  const wrapper = isObject(value) && isObject(own(value, 'data')) ? value : null;
  const data = wrapper ? own(wrapper, 'data') : value;
  if (!isObject(data)) return refused(reading);
  if (wrapper) {
    const version = own(wrapper, 'version');
    if (version !== undefined && version !== null && version !== projectFormatVersion) return refused(reading);
  }
  const train = readTrain(data, reading);
  if (!train) return refused(reading);
  const timeScale = finiteOrNull(own(data, 'timeScale'));
  const decimals = finiteOrNull(own(data, 'decimals'));
  const savedRelationsPanel = readPanel(own(data, 'savedRelationsPanel'), lang, sources, reading);
  if (reading.refusal) return refused(reading);
  const project: ProjectData = {
    ...train,
    cameraProjection: own(data, 'cameraProjection') === 'perspective' ? 'perspective' : 'orthographic',
    timeScale: timeScale === null ? 1 : normalizeTimeScale(timeScale),
    decimals: decimals === null ? 2 : Math.min(8, Math.max(0, Math.round(decimals))),
    savedRelationsPanel,
  };
  const savedAt = wrapper ? text(own(wrapper, 'savedAt')) : undefined;
  const file: ProjectFile = {
    version: projectFormatVersion,
    app: projectAppName,
    savedAt: savedAt ?? new Date(sources.now()).toISOString(),
    data: project,
  };
  return { ok: true, file, countsRewritten: reading.countsRewritten };
}

/** `readProjectText`'s project, or null when the text is refused for whatever reason. */
export function parseProjectText(source: string, lang: Language, sources: IdSources = systemIdSources): ProjectFile | null {
  const reading = readProjectText(source, lang, sources);
  return reading.ok ? reading.file : null;
}
