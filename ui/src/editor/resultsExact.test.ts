import { describe, expect, it } from 'vitest';
import { exactFaults, exactSolution, exactSystem, fraction, roundedText, SHOWN_DECIMALS } from '../core/exactKinematics';
import { buildKinematicModel } from '../core/model';
import type { DecimalSeparator } from '../core/formatNumber';
import { solveKinematics } from '../core/solver';
import type { ExampleId } from './editorState';
import { ratioList, type EditorState } from './editorState';
import { builtInExamples } from './examples';
import { evaluateTrain } from './results';
import { resultsPanelView } from './resultsView';
import { apply, editor } from './testTrain';

const configurations = Object.entries(builtInExamples).flatMap(([example, ex]) =>
  ex.order.map((configurationId) => ({ example: example as ExampleId, configurationId })),
);
const load = (state: EditorState, { example, configurationId }: (typeof configurations)[number]) =>
  apply(state, { type: 'loadExampleConfiguration', example, configurationId });
const model = (s: EditorState) => buildKinematicModel(s.stages, s.speeds, s.couplings, ratioList(s));

/** What the results panel shows of the state's train, and the exact texts it should show. */
function shownAndMeant(state: EditorState, decimals: number, decimalSeparator: DecimalSeparator) {
  const outcome = evaluateTrain({ ...state, ratios: ratioList(state) }, 'en');
  const panel = resultsPanelView(outcome, 'en', { decimals, decimalSeparator });
  const exact = exactSolution(exactSystem(model(state)));
  if (exact.kind !== 'solved') throw new Error(`not solved exactly: ${exact.kind}`);
  const text = (f: Parameters<typeof roundedText>[0]) => roundedText(f, decimals).replace('.', decimalSeparator);
  const ratio = state.ratio;
  const [input, output] = [exact.speeds.get(ratio.entrada!)!, exact.speeds.get(ratio.saida!)!];
  return {
    shown: { ratio: panel.ratios?.map((r) => r.value), cards: panel.groups.flatMap((g) => g.cards.map((c) => [c.id, c.speed])) },
    meant: {
      ratio: [text(fraction(input.num * output.den, input.den * output.num))],
      cards: panel.groups.flatMap((g) => g.cards.map((c) => [c.id, `${text(exact.speeds.get(c.id)!)} rpm`])),
    },
  };
}

const formats = SHOWN_DECIMALS.flatMap((d) => (['.', ','] as const).map((sep) => [d, sep] as const));

describe('results of the built-in examples', () => {
  it.each(configurations)('$example $configurationId solves to the exact speeds and ratio', (config) => {
    const state = load(editor(), config);
    const m = model(state);
    expect(exactFaults(m, solveKinematics(m), config.configurationId)).toEqual([]);
    for (const [d, sep] of formats) {
      const { shown, meant } = shownAndMeant(state, d, sep);
      expect(shown, `${d} decimals, "${sep}"`).toEqual(meant);
    }
  });

  it.each([
    { config: 'f1', speed: null, decimals: 1, text: '2,8' },
    { config: 'e4', speed: null, decimals: 0, text: '2' },
    { config: 'fr', speed: 'omega_s1', decimals: 0, text: '-3 rpm' },
    { config: 'fr', speed: 'omega_p1_1', decimals: 0, text: '23 rpm' },
  ])('show $config rounded from the exact value ($text)', ({ config, speed, decimals, text }) => {
    const state = load(editor(), configurations.find((c) => c.configurationId === config)!);
    const outcome = evaluateTrain({ ...state, ratios: ratioList(state) }, 'pt');
    const panel = resultsPanelView(outcome, 'pt', { decimals, decimalSeparator: ',' });
    const cards = panel.groups.flatMap((g) => g.cards);
    expect(speed === null ? panel.ratios?.[0].value : cards.find((c) => c.id === speed)?.speed).toBe(text);
  });
});

describe('results of recalled saved relations', () => {
  it('show every example configuration exactly once recalled', () => {
    let state = editor();
    const saved: { id: string; config: (typeof configurations)[number] }[] = [];
    for (const config of configurations) {
      // Loading an example clears the relations, so each is saved into the running list after the load.
      const relations = state.savedRelations;
      state = { ...load(state, config), savedRelations: relations };
      const id = `rel-${config.configurationId}`;
      state = apply(state, { type: 'saveRelationsSnapshot', lang: 'en', id });
      saved.push({ id, config });
    }
    // Each recall replaces the train of the one before it; the last one loaded is recalled last.
    for (const { id, config } of saved) {
      state = apply(state, { type: 'recallSavedRelation', id });
      expect(state.stages, config.configurationId).toEqual(builtInExamples[config.example].stages);
      for (const [d, sep] of formats) {
        const { shown, meant } = shownAndMeant(state, d, sep);
        expect(shown, `${config.configurationId}, ${d} decimals, "${sep}"`).toEqual(meant);
      }
    }
  });
});
