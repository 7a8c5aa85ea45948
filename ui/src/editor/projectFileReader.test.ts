import { describe, expect, it } from 'vitest';
import type { Language } from '../core/textDictionary';
import { ratioList } from './editorState';
import { projectFileText } from './projectFile';
import { parseProjectText, readFileNumber } from './projectFileReader';
import { applyProjectData } from './projectOpen';
import { evaluateTrain } from './results';
import { apply, editor } from './testTrain';
import { maxToothCount } from './toothCount';

const ids = { now: () => Date.UTC(2026, 0, 2, 3, 4, 5, 6), random: () => 0.5 };
const oneStage = { id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80 };
/** A bare data object with one valid stage, changed by `fields`. */
const data = (fields: Record<string, unknown> = {}) => ({ stages: [oneStage], ...fields });
const read = (value: unknown, lang: Language = 'en') =>
  parseProjectText(typeof value === 'string' ? value : JSON.stringify(value), lang, ids);
const readData = (fields: Record<string, unknown>, lang: Language = 'en') => read(data(fields), lang)?.data;

describe('reading a project text', () => {
  it.each<[string, unknown, boolean]>([
    ['a wrapper of version 1', { version: 1, app: 'x', data: data() }, true],
    ['a wrapper without a version', { data: data() }, true],
    ['a wrapper of version null', { version: null, data: data() }, true],
    ['bare data without a wrapper', data(), true],
    ['a wrapper of version 2', { version: 2, data: data() }, false],
    ['a wrapper of version "1"', { version: '1', data: data() }, false],
    ['a wrapper whose data is a list', { version: 1, data: [data()] }, false],
    ['a list', [data()], false],
    ['a number', 3, false],
    ['null', null, false],
    ['no stages', { speeds: [] }, false],
    ['stages that are not a list', { stages: oneStage }, false],
    ['an empty list of stages', { stages: [] }, false],
    ['its only stage with planets [0, -3]', { stages: [{ ...oneStage, planetsZ: [0, -3] }] }, false],
    ['its only stage with planets that are not a list', { stages: [{ ...oneStage, planetsZ: 20 }] }, false],
    ['text that is not JSON', '{"stages": [', false],
    ['text with a byte-order mark', '\uFEFF' + JSON.stringify(data()), false],
    ['text with a trailing comma', '{"stages": [{"id": 1, "planetsZ": [20]}],}', false],
  ])('%s: accepted %s', (_, value, accepted) => {
    expect(read(value) !== null).toBe(accepted);
  });

  it('takes savedAt as the file has it, else the current time', () => {
    expect(read({ savedAt: 'yesterday', data: data() })?.savedAt).toBe('yesterday');
    expect(read({ savedAt: 5, data: data() })?.savedAt).toBe('2026-01-02T03:04:05.006Z');
    expect(read(data())).toMatchObject({ version: 1, app: 'Girandel', savedAt: '2026-01-02T03:04:05.006Z' });
  });

  it('converts numbers leniently: texts, booleans and null, but not hex, lists or objects', () => {
    const cases: [unknown, number][] = [
      [12, 12], [' 12.5 ', 12.5], ['1e2', 100], ['-.5', -0.5], ['', 0], ['  ', 0], [true, 1], [false, 0], [null, 0],
      ['0x10', NaN], ['12abc', NaN], ['Infinity', NaN], ['1,5', NaN], [[5], NaN], [{}, NaN], [undefined, NaN],
    ];
    expect(cases.map(([value]) => readFileNumber(value))).toEqual(cases.map(([, n]) => n));
  });
});

describe('stages read from a file', () => {
  it('keep only positive whole ids, each once: the later duplicate is dropped', () => {
    const ids = [1, 0, -2, 1.5, '3', ' 4 ', '5a', 1, 2 ** 53, null, true, 6];
    const stages = readData({ stages: ids.map((id, i) => ({ id, planetsZ: [20 + i] })) })!.stages;
    expect(stages.map((s) => [s.id, s.planetsZ[0]])).toEqual([[1, 20], [3, 24], [4, 25], [6, 31]]);
  });

  it('give a stage added after opening the largest id + 1', () => {
    const file = read(data({ stages: [{ ...oneStage, id: 7 }, { ...oneStage, id: 2 }] }))!;
    const opened = apply(applyProjectData(editor(), file, null), { type: 'addPlanetary' });
    expect(opened.stages.map((s) => s.id)).toEqual([7, 2, 8]);
  });

  it('round every tooth count to a whole number held within 6 and the maximum, dropping planets of no teeth', () => {
    const big = maxToothCount * 10;
    const stage = readData({
      stages: [{ id: 1, solarZ: big, planetsZ: [big, 0, '25', -3, 'x', 12.5, 3], annulusZ: -10, lastSolarZ: String(big), lastAnnulusZ: 3, planetCopies: 2.6 }],
    })!.stages[0];
    expect(stage).toEqual({ id: 1, solarZ: maxToothCount, planetsZ: [maxToothCount, 25, 13, 6], annulusZ: 6, lastSolarZ: maxToothCount, lastAnnulusZ: 6, planetCopies: 3 });
    const zero = readData({ stages: [{ id: 1, solarZ: 0, planetsZ: [19.6], annulusZ: 80.4, lastSolarZ: -40.2 }] })!.stages[0];
    expect(zero).toEqual({ id: 1, solarZ: 6, planetsZ: [20], annulusZ: 80, lastSolarZ: 6 });
  });

  it.each<[string, unknown, number | null]>([
    ['"40" (a text)', '40', 40],
    ['"abc"', 'abc', null],
    ['null', null, null],
    ['missing', undefined, null],
    ['a list', [40], null],
    ['40.5', 40.5, 41],
    ['-40', -40, 6],
  ])('read a sun of %s as %s', (_, solarZ, expected) => {
    expect(readData({ stages: [{ ...oneStage, solarZ }] })!.stages[0].solarZ).toBe(expected);
  });

  it('leave out remembered sizes and planet sets that hold no number, and keep at least one set', () => {
    const [a, b] = readData({
      stages: [
        { ...oneStage, lastSolarZ: 'x', lastAnnulusZ: {}, planetCopies: 'many' },
        { ...oneStage, id: 2, planetCopies: -4 },
      ],
    })!.stages;
    expect(a).toEqual({ id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80 });
    expect(b.planetCopies).toBe(1);
  });
});

describe('conditions read from a file', () => {
  it('give one empty speed of 0 without speeds, and keep speeds whose value is a number', () => {
    expect(readData({})!.speeds).toEqual([{ value: 0 }]);
    expect(readData({ speeds: [{ var: 'omega_s1', value: 'x' }, 'y'] })!.speeds).toEqual([{ value: 0 }]);
    expect(readData({ speeds: [{ var: 5, value: '7' }, { var: 'omega_a1', value: -2 }] })!.speeds).toEqual([
      { value: 7 },
      { var: 'omega_a1', value: -2 },
    ]);
  });

  it('take the main ratio as the only ratio when the list is missing, empty or holds no object', () => {
    const ratio = { entrada: 'omega_s1', saida: 3 };
    for (const ratios of [undefined, [], [1, 'x'], 'list']) {
      expect(readData({ ratio, ratios })).toMatchObject({ ratio: { entrada: 'omega_s1' }, ratios: [{ entrada: 'omega_s1' }] });
    }
    expect(readData({ ratios: [{ saida: 'omega_a1' }, 2, {}] })).toMatchObject({ ratio: {}, ratios: [{ saida: 'omega_a1' }, {}] });
  });

  it('drop coupling rows without an end, then follow the rule for blank rows', () => {
    const rows = [{}, { a: '' }, { a: 1, b: null }, 'x', { a: 'omega_b1', c: 'y' }, { a: '', b: 'omega_s2' }];
    const two = [oneStage, { ...oneStage, id: 2 }];
    expect(readData({ stages: two, couplings: rows })!.couplings).toEqual([{ a: 'omega_b1' }, { a: '', b: 'omega_s2' }]);
    expect(readData({ stages: two, couplings: [{}, {}, {}] })!.couplings).toEqual([{}, {}]);
    expect(readData({ stages: two })!.couplings).toEqual([{}, {}]);
    expect(readData({ couplings: [{ a: 'omega_s1', b: 'omega_b1' }] })!.couplings).toEqual([]);
  });
});

describe('gear data and view settings read from a file', () => {
  it('default every field that holds no number and hold the others within their limits', () => {
    const gear = readData({
      gear: { module: 0.5, pressureDeg: null, width: '0', helixDeg: -90, ringThickness: 'x', stageSpacing: 3, backlash: 3, undercut: 'yes', toothProfile: 'lowered', backlashPlanetsOnly: 1, sameForAllPlanetaries: 0 },
    })!.gear;
    expect(gear).toEqual({
      module: 1, pressureDeg: 1, width: 1, helixDeg: -70, ringThickness: 5, stageSpacing: 3, backlash: 1,
      undercut: true, toothProfile: 'lowered', backlashPlanetsOnly: false, sameForAllPlanetaries: true,
    });
    expect(readData({ gear: { pressureDeg: 80 } })!.gear.pressureDeg).toBe(50);
    expect(readData({ gear: 'x' })!.gear).toMatchObject({ module: 1, pressureDeg: 20, width: 10, helixDeg: 0, stageSpacing: 20, backlash: 0 });
  });

  it('keep per-stage items with a numeric stage id, backlash against their own module', () => {
    const gear = readData({
      gear: { module: 5, planetaryProfiles: [{ stageId: '1', module: 2, backlash: 3 }, { stageId: 'x' }, 7, { stageId: 9 }] },
    })!.gear;
    expect(gear.planetaryProfiles.map((p) => [p.stageId, p.module, p.backlash])).toEqual([[1, 2, 2], [9, 1, 0]]);
  });

  it.each<[string, Record<string, unknown>, { decimals: number; timeScale: number; cameraProjection: string }]>([
    ['absent', {}, { decimals: 2, timeScale: 1, cameraProjection: 'orthographic' }],
    ['decimals 12, time scale 0', { decimals: 12, timeScale: 0, cameraProjection: 'perspective' }, { decimals: 8, timeScale: 0.1, cameraProjection: 'perspective' }],
    ['decimals 2.5, time scale 0.55', { decimals: 2.5, timeScale: 0.55, cameraProjection: 'Perspective' }, { decimals: 3, timeScale: 0.6, cameraProjection: 'orthographic' }],
    ['decimals "-1", time scale 1.55', { decimals: '-1', timeScale: 1.55 }, { decimals: 0, timeScale: 2, cameraProjection: 'orthographic' }],
    ['decimals "x", time scale 99', { decimals: 'x', timeScale: 99 }, { decimals: 2, timeScale: 10, cameraProjection: 'orthographic' }],
  ])('read view settings %s', (_, fields, expected) => {
    expect(readData(fields)).toMatchObject(expected);
  });
});

describe('saved relations read from a file', () => {
  const snapshot = { stages: [oneStage] };
  it('name blank labels by their place among the items taken, in the current language', () => {
    const panel = { title: '  ', items: [{ snapshot: { stages: [] } }, { id: 'a', snapshot }, 'x', { id: ' ', label: 'Low', snapshot }, { id: 'c', label: '', snapshot }] };
    const en = readData({ savedRelationsPanel: panel })!.savedRelationsPanel!;
    expect(en.title).toBe('Title');
    expect(en.items.map((i) => [i.id, i.label])).toEqual([['a', 'Ratio 1'], ['rel-1767323045006-i', 'Low'], ['c', 'Ratio 3']]);
    const pt = readData({ savedRelationsPanel: { ...panel, title: ' Caixa ' } }, 'pt')!.savedRelationsPanel!;
    expect([pt.title, pt.items[0].label]).toEqual([' Caixa ', 'Relação 1']);
  });

  it('read snapshots by the rules of the file, and give a repeated id a new one', () => {
    const panel = { items: [{ id: 'a', snapshot: { stages: [oneStage, { ...oneStage, id: 2 }], gear: { module: 0 } } }, { id: 'a', snapshot }] };
    const items = readData({ savedRelationsPanel: panel })!.savedRelationsPanel!.items;
    expect(items[0].snapshot).toMatchObject({ speeds: [{ value: 0 }], ratios: [{}], couplings: [{}, {}], gear: { module: 1 } });
    expect(items.map((i) => i.id)).toEqual(['a', 'rel-1767323045006-i']);
  });

  it('are none without an item taken or without a panel object', () => {
    expect(readData({ savedRelationsPanel: { items: [{ snapshot: 1 }] } })!.savedRelationsPanel).toBeNull();
    expect(readData({ savedRelationsPanel: [] })!.savedRelationsPanel).toBeNull();
  });
});

describe('keys and member ids such as "__proto__"', () => {
  const hostile = `{"__proto__": {"version": 2}, "constructor": 1, "data": {"__proto__": {"stages": []},
    "stages": [{"__proto__": {"id": 0}, "id": 1, "solarZ": 40, "planetsZ": [20], "annulusZ": 80}],
    "speeds": [{"var": "__proto__", "value": 3}, {"var": "constructor", "value": 4}, {"var": "omega_s1", "value": 10}, {"var": "omega_a1", "value": -2}],
    "ratio": {"entrada": "__proto__", "saida": "toString"},
    "couplings": [{"a": "hasOwnProperty", "b": "constructor"}],
    "gear": {"__proto__": {"module": 9}},
    "savedRelationsPanel": {"title": "__proto__", "items": [{"id": "__proto__", "label": "constructor", "snapshot": {"stages": [{"id": 1, "planetsZ": [20]}]}}]}}}`;

  it('are plain texts: nothing inherited is read and nothing lands in a prototype', () => {
    const file = read(hostile)!;
    const text = projectFileText(file);
    expect(text).not.toContain('"__proto__": {');
    const walk = (value: unknown): void => {
      if (value === null || typeof value !== 'object') return;
      expect([Object.prototype, Array.prototype]).toContain(Object.getPrototypeOf(value));
      expect(Object.hasOwn(value, '__proto__')).toBe(false);
      Object.values(value).forEach(walk);
    };
    walk(file);
    expect(file.data.speeds.map((s) => s.var)).toEqual(['__proto__', 'constructor', 'omega_s1', 'omega_a1']);
    expect(file.data.gear.module).toBe(1);
    expect(file.data.savedRelationsPanel).toMatchObject({ title: '__proto__', items: [{ id: '__proto__', label: 'constructor' }] });
    const state = applyProjectData(editor(), file, null);
    const outcome = evaluateTrain({ ...state, ratios: ratioList(state) }, 'en');
    expect(outcome.kind).toBe('solved');
    expect(['__proto__', 'constructor'].map((id) => outcome.result?.velocities.get(id))).toEqual([3, 4]);
    expect(outcome.result?.velocities.get('omega_b1')).toBeCloseTo(2, 9);
    expect(({} as Record<string, unknown>).version).toBeUndefined();
    expect(JSON.stringify(read(text)!.data)).toBe(JSON.stringify(file.data));
  });
});
