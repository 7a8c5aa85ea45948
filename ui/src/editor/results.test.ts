import { describe, expect, it } from 'vitest';
import type { Language } from '../core/textDictionary';
import type { EditorState } from './editorState';
import { ratioList } from './editorState';
import { evaluateTrain, isViewFrozen } from './results';
import { resultsPanelView, sceneResultProps } from './resultsView';
import { apply, editor, stage } from './testTrain';

function view(state: EditorState, lang: Language = 'en') {
  const outcome = evaluateTrain({ ...state, ratios: ratioList(state) }, lang);
  return {
    outcome,
    panel: resultsPanelView(outcome, lang, state.preferences),
    scene: sceneResultProps(state.stages, outcome, state.timeScale),
  };
}
const errors = (state: EditorState, lang: Language) => view(state, lang).panel.errors.map((e) => `${e.word}: ${e.text}`);

describe('results of the initial project', () => {
  it('show one ratio and four speed cards in member order', () => {
    const { panel, scene } = view(editor());
    expect(panel.errors).toEqual([]);
    expect(panel.ratios).toEqual([{ heading: 'Speed ratio 1', members: 'Sun / Ring:', value: '-5.0' }]);
    expect(panel.groups).toHaveLength(1);
    expect(panel.groups[0].heading).toBeNull();
    expect(panel.groups[0].cards).toEqual([
      { id: 'omega_s1', label: 'Sun', speed: '10.0 rpm' },
      { id: 'omega_p1_1', label: 'Planet', speed: '-14.0 rpm' },
      { id: 'omega_a1', label: 'Ring', speed: '-2.0 rpm' },
      { id: 'omega_b1', label: 'Carrier', speed: '2.0 rpm' },
    ]);
    expect(panel.cardWidth).toBe('calc(12ch + 16px)');
    expect([scene.timeScale, scene.velocities?.get('omega_b1'), scene.topologyKey]).toEqual([1, expect.closeTo(2, 9), '1|40|20|80|3']);
  });

  it('use the chosen decimals and separator', () => {
    const state = editor();
    const { panel } = view({ ...state, preferences: { ...state.preferences, decimals: 2, decimalSeparator: ',' } }, 'pt');
    expect(panel.ratios).toEqual([{ heading: 'Relação de velocidades 1', members: 'Solar / Anelar:', value: '-5,00' }]);
  });
});

describe('messages', () => {
  const under = apply(editor(), { type: 'removeSpeed', index: 1 });
  const over = apply(editor(), { type: 'addSpeed' }, { type: 'setSpeedMember', index: 2, member: 'omega_b1' }, { type: 'setSpeedValue', index: 2, text: '5' });
  const agrees = apply(over, { type: 'setSpeedValue', index: 2, text: '2' });
  const impossible = apply(editor(), { type: 'addPlanetary' }, { type: 'setSunTeeth', stageId: 2, text: '20' }, { type: 'setRingTeeth', stageId: 2, text: '70' });

  it.each([
    ['en', under, 'Error: The kinematic system is underdetermined. Add 1 more known velocity or coupling.'],
    ['pt', under, 'Erro: O sistema cinemático está subdeterminado. Adicione mais 1 velocidade conhecida ou acoplamento.'],
    ['en', over, 'Error: The kinematic system is overdetermined. Remove 1 known velocity or coupling.'],
    ['pt', over, 'Erro: O sistema cinemático está superdeterminado. Retire 1 velocidade conhecida ou acoplamento.'],
    ['en', impossible, 'Error: Planetary 2: Impossible assembly: for 1 planet, it\'s mandatory Nr = Ns + 2×Np = 60.'],
    ['pt', impossible, 'Erro: Planetária 2: Montagem impossível: para 1 planeta, é obrigatório Na = Ns + 2×Np = 60.'],
  ] as const)('in %s say once what is wrong', (lang, state, line) => {
    expect(errors(state, lang)).toEqual([line]);
    expect(view(state, lang).panel.ratios).toBeNull();
  });

  it('count several missing conditions in the plural', () => {
    const none = apply(under, { type: 'setSpeedMember', index: 0, member: '' });
    expect(errors(none, 'en')).toEqual(['Error: The kinematic system is underdetermined. Add 2 more known velocities or couplings.']);
    expect(errors(none, 'pt')).toEqual(['Erro: O sistema cinemático está subdeterminado. Adicione mais 2 velocidades conhecidas ou acoplamentos.']);
  });

  it('solve a third speed that agrees', () => {
    expect(view(agrees).panel.errors).toEqual([]);
  });

  it('freeze the view while a stage cannot be assembled; an overdetermined train stands still', () => {
    const frozen = view(impossible);
    expect(isViewFrozen(frozen.outcome.checks)).toBe(true);
    expect([frozen.scene.timeScale, frozen.scene.velocities]).toEqual([0, null]);
    expect([...frozen.outcome.checks.keys()]).toEqual([1, 2]);
    expect(view(over).scene.velocities).toEqual(new Map());
    expect(view(under).scene.velocities).toBeNull();
  });
});

describe('speed cards', () => {
  it('group by stage with headings and lose the stage prefix of their labels', () => {
    const two = apply(editor(), { type: 'addPlanetary' }, { type: 'setCouplingEnd', index: 0, end: 'a', member: 'omega_b1' }, { type: 'setCouplingEnd', index: 0, end: 'b', member: 'omega_s2' }, { type: 'setCouplingEnd', index: 1, end: 'a', member: 'omega_a1' }, { type: 'setCouplingEnd', index: 1, end: 'b', member: 'omega_a2' });
    const { panel } = view(two);
    expect(panel.groups.map((g) => g.heading)).toEqual(['Planetary 1', 'Planetary 2']);
    expect(panel.groups[1].cards.map((c) => c.label)).toEqual(['Sun', 'Planet', 'Ring', 'Carrier']);
    expect(panel.ratios?.[0].members).toBe('Planetary 1 • Sun / Planetary 1 • Ring:');
  });

  it('pair complete ratios with their values in order', () => {
    const state = editor({ extraRatios: [{ entrada: 'omega_s1' }, { entrada: 'omega_b1', saida: 'omega_s1' }] });
    expect(view(state).panel.ratios?.map((r) => [r.heading, r.value])).toEqual([['Speed ratio 1', '-5.0'], ['Speed ratio 2', '0.2']]);
  });

  it('show stale and odd ids such as __proto__ as cards of their own, labelled with the id', () => {
    const state = editor({
      stages: [stage(1, 40, [20], 80), stage(3, 40, [20], 80)],
      speeds: [{ var: 'omega_s1', value: 10 }, { var: 'omega_a1', value: -2 }, { var: 'omega_s3', value: 1 }, { var: 'omega_a3', value: 1 }, { var: '__proto__', value: 4 }, { var: 'constructor', value: 5 }, { var: 'omega_s9', value: 6 }],
    });
    const { panel } = view(state);
    expect(panel.groups.map((g) => g.heading)).toEqual(['Planetary 1', 'Planetary 3', 'Planetary 9']);
    expect(panel.groups[0].cards.slice(-2)).toEqual([
      { id: '__proto__', label: '__proto__', speed: '4.0 rpm' },
      { id: 'constructor', label: 'constructor', speed: '5.0 rpm' },
    ]);
    expect(panel.groups[2].cards).toEqual([{ id: 'omega_s9', label: 'omega_s9', speed: '6.0 rpm' }]);
  });
});
