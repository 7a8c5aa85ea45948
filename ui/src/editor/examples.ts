// The four example trains that come with the editor, each with its configurations (gears).

import { defaultGearProfile } from '../core/gearProfile';
import type { TextKey } from '../core/textDictionary';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from '../core/train';
import { copyStage, initialCamera, type EditorState, type ExampleId } from './editorState';

export interface ExampleConfiguration {
  id: string;
  label: { pt: string; en: string };
  speeds: KnownSpeed[];
  couplings: Coupling[];
  ratio: SpeedRatio;
}

export interface Example {
  stages: Stage[];
  order: string[];
  gears: ExampleConfiguration[];
  /** Dictionary keys of the short name and the two-line panel title. */
  nameKey: TextKey;
  titleKey: TextKey;
}

export const exampleIds: readonly ExampleId[] = ['EX1', 'EX2', 'EX3', 'EX4'];
export const isExampleId = (v: unknown): v is ExampleId => exampleIds.includes(v as ExampleId);

// Compact notation of the tables: "s1" sun, "a1" ring, "b1" carrier, "p1_2" planet.
const member = (m: string): string => `omega_${m}`;
const speeds = (list: [string, number][]): KnownSpeed[] => list.map(([m, value]) => ({ var: member(m), value }));
const couplings = (list: string[]): Coupling[] =>
  list.map((pair) => {
    const [a, b] = pair.split('=');
    return { a: member(a), b: member(b) };
  });
const ratio = (input: string, output: string): SpeedRatio => ({ entrada: member(input), saida: member(output) });
const stage = (id: number, solarZ: number | null, planetsZ: number[], annulusZ: number | null): Stage => ({
  id,
  solarZ,
  planetsZ,
  annulusZ,
  planetCopies: 3,
});

const gearLabels: Record<string, { pt: string; en: string }> = {
  '1': { pt: '1ª marcha', en: '1st gear' },
  '2': { pt: '2ª marcha', en: '2nd gear' },
  '3': { pt: '3ª marcha', en: '3rd gear' },
  '4': { pt: '4ª marcha', en: '4th gear' },
  '5': { pt: '5ª marcha', en: '5th gear' },
  r: { pt: 'Marcha ré', en: 'Reverse gear' },
};

function gear(id: string, label: { pt: string; en: string }, s: [string, number][], c: string[], r: SpeedRatio) {
  return { id, label, speeds: speeds(s), couplings: couplings(c), ratio: r };
}

function example(nameKey: TextKey, titleKey: TextKey, stages: Stage[], gears: ExampleConfiguration[]): Example {
  return { stages, order: gears.map((g) => g.id), gears, nameKey, titleKey };
}

const ex2Couplings = ['p1_1=p2_1', 'p2_1=p3_1', 'b1=b2', 'b2=b3'];
const ex3Couplings = ['b1=a2', 'b2=a3', 's2=s3'];
const ex4Couplings = ['b1=b2', 'p1_2=p2_1'];

export const builtInExamples: Readonly<Record<ExampleId, Example>> = {
  EX1: example('ex1', 'ex1Title', [stage(1, 24, [12], 48)], [
    gear('e1', { pt: 'Relação 1', en: 'Ratio 1' }, [['s1', 10], ['a1', 10]], [], ratio('s1', 'b1')),
    gear('e2', { pt: 'Relação 2', en: 'Ratio 2' }, [['s1', 10], ['b1', 0]], [], ratio('s1', 'a1')),
    gear('e3', { pt: 'Relação 3', en: 'Ratio 3' }, [['s1', 10], ['a1', 0]], [], ratio('s1', 'b1')),
    gear('e4', { pt: 'Relação 4', en: 'Ratio 4' }, [['s1', 0], ['a1', 10]], [], ratio('a1', 'b1')),
  ]),
  EX2: example('ex2', 'ex2Title', [stage(1, 27, [27], null), stage(2, 21, [33], null), stage(3, 30, [24], null)], [
    gear('f1', gearLabels['1'], [['b1', 10], ['s2', 0]], ex2Couplings, ratio('b1', 's1')),
    gear('f2', gearLabels['2'], [['b1', 10]], ['b1=s1', ...ex2Couplings], ratio('b1', 's1')),
    gear('fr', gearLabels.r, [['b1', 10], ['s3', 0]], ex2Couplings, ratio('b1', 's1')),
  ]),
  EX3: example('ex3', 'ex3Title', [stage(1, 61, [25], 111), stage(2, 57, [27], 111), stage(3, 49, [27], 103)], [
    gear('g1', gearLabels['1'], [['s1', 10], ['a3', 0]], [...ex3Couplings, 's1=s2'], ratio('s1', 'b3')),
    gear('g2', gearLabels['2'], [['s1', 10], ['a2', 0]], [...ex3Couplings, 's1=s2'], ratio('s1', 'b3')),
    gear('g3', gearLabels['3'], [['s1', 10], ['a1', 0]], [...ex3Couplings, 's1=s2'], ratio('s1', 'b3')),
    gear('g4', gearLabels['4'], [['s1', 10]], [...ex3Couplings, 's1=s2', 's1=b2'], ratio('s1', 'b3')),
    gear('g5', gearLabels['5'], [['s1', 10], ['a1', 0]], [...ex3Couplings, 's1=b2'], ratio('s1', 'b3')),
    gear('gr', gearLabels.r, [['s1', 10], ['a1', 0], ['a3', 0]], ex3Couplings, ratio('s1', 'b3')),
  ]),
  EX4: example('ex4', 'ex4Title', [stage(1, 31, [24, 25], 88), stage(2, 38, [25], 88)], [
    gear('r1', gearLabels['1'], [['s1', 10], ['b1', 0]], ex4Couplings, ratio('s1', 'a2')),
    gear('r2', gearLabels['2'], [['s1', 10], ['s2', 0]], ex4Couplings, ratio('s1', 'a2')),
    gear('r3', gearLabels['3'], [['s1', 10]], [...ex4Couplings, 's1=s2'], ratio('s1', 'a2')),
    gear('r4', gearLabels['4'], [['b1', 10], ['s2', 0]], ex4Couplings, ratio('b1', 'a2')),
    gear('rr', gearLabels.r, [['s2', 10], ['b1', 0]], ex4Couplings, ratio('s2', 'a2')),
  ]),
};

/** The configuration an example id asks for: the first one, or for EX3 the one shown when it is EX3's. */
export function configurationToLoad(state: EditorState, id: ExampleId): string {
  const ex = builtInExamples[id];
  if (id === 'EX3' && state.panelExample === 'EX3' && state.exampleConfigurationId !== null) {
    if (ex.order.includes(state.exampleConfigurationId)) return state.exampleConfigurationId;
  }
  return ex.order[0];
}

/** Loads one configuration of an example (its first when the id is not one of its own). */
export function loadExampleConfiguration(state: EditorState, id: ExampleId, configurationId: string): EditorState {
  const ex = builtInExamples[id];
  const config = ex.gears.find((g) => g.id === configurationId) ?? ex.gears[0];
  const stages = ex.stages.map(copyStage);
  const shared = defaultGearProfile();
  const perStage = new Map(stages.map((s) => [s.id, defaultGearProfile()] as const));
  return {
    ...state,
    filePath: null,
    savedRelations: null,
    relationEdit: null,
    stages,
    gear: { shared, sameForAllPlanetaries: true, perStage },
    couplings: config.couplings.map((c) => ({ ...c })),
    speeds: config.speeds.map((s) => ({ ...s })),
    ratio: { ...config.ratio },
    extraRatios: [],
    panelExample: id,
    exampleConfigurationId: config.id,
    camera: { ...initialCamera(), reset: state.camera.reset + 1, fit: state.camera.fit, frontView: state.camera.frontView, zoom: id === 'EX1' ? 1.1 : 1 },
    fitOnNextProps: true,
  };
}
