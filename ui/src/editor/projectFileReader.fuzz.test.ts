// Thousands of damaged and random project texts, from a seeded generator so a failure repeats.

import { describe, expect, it } from 'vitest';
import { defaultGearProfile } from '../core/gearProfile';
import type { EditorEdit } from './editorEdits';
import { createEditorStore } from './editorStore';
import { ratioList, type EditorState } from './editorState';
import { exampleIds } from './examples';
import { projectFileText, serializeProjectFile, type ProjectData } from './projectFile';
import { parseProjectText } from './projectFileReader';
import { applyProjectData, loadProjectText, openProjectText } from './projectOpen';
import { evaluateTrain } from './results';
import { hasUnsavedChanges } from './savedBaseline';
import { apply, editor } from './testTrain';
import { maxToothCount, minToothCount } from './toothCount';

/** mulberry32: small, fast and the same on every machine. */
function generator(seed: number) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n: number) => Math.floor(next() * n);
  const pick = <T>(list: readonly T[]): T => list[int(list.length)];
  return { next, int, pick };
}
type Random = ReturnType<typeof generator>;

const at = new Date(Date.UTC(2026, 11, 14, 9, 30, 49, 123));
const ids = { now: () => 1_800_000_000_000, random: () => 0.125 };

function seedStates(): EditorState[] {
  const two: EditorEdit[] = [{ type: 'addPlanetary' }];
  const couple: EditorEdit[] = [
    { type: 'setCouplingEnd', index: 0, end: 'a', member: 'omega_b1' },
    { type: 'setCouplingEnd', index: 0, end: 'b', member: 'omega_b2' },
  ];
  const own: EditorEdit = {
    type: 'applyGearProfileSettings',
    patch: { sameForAllPlanetaries: false, planetaryGearProfiles: [{ stageId: 2, ...defaultGearProfile(), moduleMm: 2 }] },
  };
  return [
    editor(),
    apply(editor(), ...two, ...couple, own, { type: 'saveRelationsSnapshot', lang: 'en', id: 'r1' }),
    apply(editor(), { type: 'removeRing', stageId: 1 }, { type: 'addPlanetToStage', stageId: 1 }, { type: 'setTimeScale', value: 0.4 }),
    ...exampleIds.map((id) => apply(editor(), { type: 'loadExample', id }, { type: 'saveRelationsSnapshot', lang: 'pt', id: `x-${id}` })),
  ];
}

const weirdTexts = ['', ' ', '__proto__', 'constructor', 'toString', '1e999', '-0', '0x1A', 'NaN', 'Infinity', ' 12 ', 'omega_s1', 'omega_p1_1', 'ação', '\u0000', '\uD800', '"', '\\'];
const weirdNumbers = [0, -0, 1, -1, 0.5, 2 ** 53, -(2 ** 53), 1e308, -1e308, 5e-324, 1e21, 401, 399.5, 6, 3];

function randomJson(r: Random, depth: number): unknown {
  const kind = r.int(depth <= 0 ? 4 : 6);
  if (kind === 0) return r.pick([null, true, false]);
  if (kind === 1) return r.next() < 0.5 ? r.pick(weirdNumbers) : (r.next() - 0.5) * 10 ** r.int(12);
  if (kind === 2) return r.next() < 0.7 ? r.pick(weirdTexts) : 'x'.repeat(r.int(3) === 0 ? 20000 : 5);
  if (kind === 3) return r.int(200);
  if (kind === 4) return Array.from({ length: r.int(4) }, () => randomJson(r, depth - 1));
  const record: Record<string, unknown> = {};
  const keys = ['stages', 'id', 'planetsZ', 'solarZ', 'annulusZ', 'var', 'value', 'a', 'b', 'data', 'version', 'gear', 'items', 'snapshot'];
  for (let i = r.int(4); i > 0; i--) record[r.pick(keys)] = randomJson(r, depth - 1);
  return record;
}

const memberIds = ['omega_s1', 'omega_a1', 'omega_b1', 'omega_p1_1', 'omega_p1_2', 'omega_s2', 'omega_b2', 'omega_a3', 'omega_b9'];

/** A project of the right shape whose every field may be wrong. */
function plausibleProject(r: Random): unknown {
  const some = <T>(make: () => T, most: number) => Array.from({ length: r.int(most + 1) }, make);
  const number = () => (r.next() < 0.6 ? r.pick([...weirdNumbers, 12, 20, 40, 80]) : randomJson(r, 1));
  const member = () => (r.next() < 0.8 ? r.pick(memberIds) : randomJson(r, 1));
  const stage = () => ({
    id: r.next() < 0.7 ? 1 + r.int(4) : number(),
    solarZ: number(),
    planetsZ: some(number, 3),
    annulusZ: number(),
    ...(r.int(2) === 0 && { lastSolarZ: number(), planetCopies: number() }),
  });
  const gearFields = () => ({ module: number(), pressureDeg: number(), backlash: number(), stageSpacing: number(), undercut: randomJson(r, 0) });
  const train = () => ({
    stages: some(stage, 4),
    speeds: some(() => ({ var: member(), value: number() }), 4),
    ratio: { entrada: member(), saida: member() },
    ratios: r.int(2) === 0 ? some(() => ({ entrada: member(), saida: member() }), 3) : randomJson(r, 1),
    couplings: some(() => ({ a: member(), b: member() }), 3),
    gear: { ...gearFields(), sameForAllPlanetaries: randomJson(r, 0), planetaryProfiles: some(() => ({ stageId: number(), ...gearFields() }), 3) },
  });
  const data = {
    ...train(),
    cameraProjection: r.pick(['perspective', 'orthographic', 1]),
    timeScale: number(),
    decimals: number(),
    savedRelationsPanel: r.int(2) === 0 ? null : { title: randomJson(r, 0), items: some(() => ({ id: r.pick(['a', 'a', '', 3]), label: randomJson(r, 0), snapshot: train() }), 3) },
  };
  return r.int(2) === 0 ? data : { version: r.pick([1, 1, 1, null, 2, '1']), savedAt: randomJson(r, 0), data };
}

const deepList = (depth: number) => '['.repeat(depth) + ']'.repeat(depth);

/** Every place in a parsed value, as the container and the key that reaches it. */
function places(value: unknown, out: [Record<string, unknown> | unknown[], string | number][] = []) {
  if (Array.isArray(value)) value.forEach((v, i) => (out.push([value, i]), places(v, out)));
  else if (value !== null && typeof value === 'object') {
    for (const [k, v] of Object.entries(value)) out.push([value as Record<string, unknown>, k]), places(v, out);
  }
  return out;
}

function mutateValue(r: Random, text: string): string {
  const value: unknown = JSON.parse(text);
  const all = places(value);
  for (let n = 1 + r.int(3); n > 0; n--) {
    const [container, key] = r.pick(all);
    const op = r.int(5);
    if (op === 0 && Array.isArray(container)) container.splice(Number(key), 1);
    else if (op === 1 && Array.isArray(container)) container.splice(Number(key), 0, ...Array(1 + r.int(3)).fill(container[Number(key)]));
    else if (op === 2 && !Array.isArray(container)) delete container[key as string];
    else (container as Record<string | number, unknown>)[key] = randomJson(r, 3);
  }
  let out = JSON.stringify(value);
  // Deep nesting and an own "__proto__" key can only be written as text.
  if (r.int(10) === 0) out = out.replace(/\[(?=\d)/, `[${deepList(2000 + r.int(8000))},`);
  if (r.int(6) === 0) out = out.replace(/\{(?=")/g, (m) => (r.int(4) === 0 ? `{"__proto__": ${JSON.stringify(randomJson(r, 2))}, ` : m));
  return out;
}

function mutateText(r: Random, text: string): string {
  let t = text;
  for (let n = 1 + r.int(4); n > 0; n--) {
    const i = r.int(t.length + 1);
    const len = 1 + r.int(8);
    const op = r.int(5);
    if (op === 0) t = t.slice(0, i) + t.slice(i + len);
    else if (op === 1) t = t.slice(0, i) + t.slice(i, i + len).repeat(2) + t.slice(i + len);
    else if (op === 2 && t.length > 1) {
      const j = r.int(t.length);
      const [x, y] = [Math.min(i, j), Math.max(i, j)];
      if (y < t.length) t = t.slice(0, x) + t[y] + t.slice(x + 1, y) + t[x] + t.slice(y + 1);
    } else if (op === 3) t = t.slice(0, i) + r.pick(['{', '}', '[', ']', ',', ':', '"', '-', '0', '9', 'e', 'ç', '\uFEFF', ' ']) + t.slice(i);
    else t = t.slice(0, i);
  }
  return t;
}

function randomText(r: Random): string {
  const alphabet = '{}[]":,0123456789.-eE truefalsn\\u\t\n';
  return Array.from({ length: r.int(60) }, () => alphabet[r.int(alphabet.length)]).join('');
}

/** What a repaired file must hold, whatever the text was. */
function faultsOf(data: ProjectData): string[] {
  const faults: string[] = [];
  const check = (ok: boolean, what: string) => ok || faults.push(what);
  const trains = [data, ...(data.savedRelationsPanel?.items.map((i) => i.snapshot) ?? [])];
  for (const train of trains) {
    check(train.stages.length > 0, 'no stage');
    check(new Set(train.stages.map((s) => s.id)).size === train.stages.length, 'repeated stage id');
    for (const s of train.stages) {
      check(Number.isSafeInteger(s.id) && s.id >= 1, `stage id ${s.id}`);
      const wholeCount = (z: number) => Number.isInteger(z) && z >= minToothCount && z <= maxToothCount;
      check(s.planetsZ.length > 0 && s.planetsZ.every(wholeCount), 'planets');
      for (const z of [s.solarZ, s.annulusZ, s.lastSolarZ, s.lastAnnulusZ]) {
        check(z === null || z === undefined || wholeCount(z), `teeth ${z}`);
      }
      check(s.planetCopies === undefined || (Number.isInteger(s.planetCopies) && s.planetCopies >= 1), 'planet sets');
    }
    check(train.speeds.length > 0 && train.speeds.every((s) => Number.isFinite(s.value)), 'speeds');
    check(train.ratios.length > 0, 'ratios');
    check(train.gear.module >= 1 && train.gear.pressureDeg >= 1 && train.gear.pressureDeg <= 50, 'gear');
  }
  check(Number.isInteger(data.decimals) && data.decimals >= 0 && data.decimals <= 8, 'decimals');
  check(data.timeScale >= 0.1 && data.timeScale <= 10, 'time scale');
  return faults;
}

describe('the project file reader under fuzzing', () => {
  it('never throws, refuses or repairs, and what it accepts loads, solves and saves back unchanged', () => {
    const r = generator(0x9e3779b9);
    const seeds = seedStates().map((s) => serializeProjectFile(s, 'en', at).json);
    const base = editor();
    const store = createEditorStore({ lang: 'en', random: () => 0.5 });
    const problems: string[] = [];
    let accepted = 0;
    const total = 4000;
    for (let n = 0; n < total; n++) {
      const kind = n % 4;
      const text =
        kind === 0 ? mutateValue(r, r.pick(seeds))
        : kind === 1 ? mutateText(r, r.pick(seeds))
        : kind === 2 ? r.pick([() => randomText(r), () => JSON.stringify(randomJson(r, 4)), () => JSON.stringify(plausibleProject(r))])()
        : mutateText(r, mutateValue(r, r.pick(seeds)));
      const lang = r.next() < 0.5 ? 'en' : 'pt';
      const fail = (what: string) => problems.push(`${what} #${n}: ${text.slice(0, 300)}`);
      try {
        const file = parseProjectText(text, lang, ids);
        if (!file) continue;
        accepted++;
        for (const fault of faultsOf(file.data)) fail(fault);
        const again = parseProjectText(projectFileText(file), lang, ids);
        if (JSON.stringify(again?.data) !== JSON.stringify(file.data)) fail('not the same data when read again');

        const state = applyProjectData(base, file, null);
        const outcome = evaluateTrain({ ...state, ratios: ratioList(state) }, lang);
        if (outcome.kind === 'failure') fail(`evaluation failed: ${outcome.errorText}`);
        // The opened project saved and opened again is unchanged and clean.
        const saved = serializeProjectFile(state, lang, at).json;
        const reopened = loadProjectText(base, saved, null, lang, ids);
        if (!reopened.ok) fail('own file refused');
        else if (hasUnsavedChanges(reopened.state, reopened.baseline).unsaved) fail('own file opens dirty');
        else if (hasUnsavedChanges(reopened.state, hasUnsavedChanges(state, null).baseline).unsaved) fail('own file opens changed');

        if (n % 20 === 0) {
          const result = openProjectText(store, text, 'f.girx', ids);
          if (!result.ok || store.getState().computed.kind === 'failure') fail('store refused or failed');
        }
      } catch (error) {
        fail(`threw ${String(error)}`);
      }
    }
    expect(problems.slice(0, 5)).toEqual([]);
    // Both roads are taken often enough to mean something.
    expect(accepted).toBeGreaterThan(total * 0.2);
    expect(accepted).toBeLessThan(total * 0.9);
  });
});
