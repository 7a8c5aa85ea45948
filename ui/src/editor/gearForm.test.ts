import { describe, expect, it } from 'vitest';
import { applyEditorEdit } from './editorEdits';
import type { EditorState } from './editorState';
import { sizeLabel } from './formTexts';
import {
  gearFormCopies,
  initialGearForm,
  resetGearForm,
  setSameForAll,
  shownText,
  toggleGearButton,
  typeSharedField,
  typeStageField,
  applySharedGearForm,
  applyStageGearForm,
  type GearFormState,
  type GearFormStep,
} from './gearForm';
import { apply, editor } from './testTrain';

/** Runs a form step through the editor as the store does: the form first, then its one edit. */
function run(state: EditorState, step: GearFormStep): [EditorState, GearFormState] {
  return [step.patch ? applyEditorEdit(state, { type: 'applyGearProfileSettings', patch: step.patch }) : state, step.form];
}

const twoStages = () => apply(editor(), { type: 'addPlanetary' });
const threeStages = () => apply(editor(), { type: 'addPlanetary' }, { type: 'addPlanetary' });
const withPrefs = (state: EditorState, prefs: Partial<EditorState['preferences']>): EditorState => ({
  ...state,
  preferences: { ...state.preferences, ...prefs },
});
const sharedText = (form: GearFormState, state: EditorState, key: Parameters<typeof shownText>[2]) =>
  shownText(form, key, key, gearFormCopies(form, state).shared, state);

describe('the shared gear form', () => {
  it('shows a typed pressure angle until Apply, then the clamped value with the chosen decimals', () => {
    let state = withPrefs(editor(), { decimals: 2 });
    let form = typeSharedField(initialGearForm(), state, 'pressureAngleDeg', '70');
    expect(sharedText(form, state, 'pressureAngleDeg')).toBe('70');
    expect(state.gear.shared.pressureAngleDeg).toBe(20);
    [state, form] = run(state, applySharedGearForm(form, state));
    expect(state.gear.shared.pressureAngleDeg).toBe(50);
    expect(sharedText(form, state, 'pressureAngleDeg')).toBe('50.00');
    expect(form.dirty).toBe(false);
  });

  it('lowers the backlash to a smaller typed module at once, before Apply', () => {
    let state = editor();
    [state] = run(state, applySharedGearForm(initialGearForm(), state, { ...state.gear.shared, moduleMm: 2, backlash: 1.5 }));
    expect(state.gear.shared.backlash).toBe(1.5);
    const form = typeSharedField(initialGearForm(), state, 'moduleMm', '1');
    expect(gearFormCopies(form, state).shared).toMatchObject({ moduleMm: 1, backlash: 1 });
    expect(state.gear.shared.backlash).toBe(1.5);
  });

  it.each([
    ['in', 'module', 'gearWidth', '0.39', 'Module (in)'],
    ['mm', 'diametralPitch', 'moduleMm', '1.00', 'Diametral pitch (teeth/mm)'],
  ] as const)('shows lengths and the size in the unit %s under %s', (unit, standard, key, shown, label) => {
    const state = withPrefs(editor(), { dimensionUnit: unit, gearPitchStandard: standard, decimals: 2 });
    expect(sharedText(initialGearForm(), state, key)).toBe(shown);
    expect(sizeLabel(standard, unit, 'en')).toBe(label);
  });

  it('reads a typed inch width back in millimetres and a pitch per mm as its module', () => {
    const inch = withPrefs(editor(), { dimensionUnit: 'in', decimals: 2 });
    expect(gearFormCopies(typeSharedField(initialGearForm(), inch, 'gearWidth', '1'), inch).shared.gearWidth).toBe(25.4);
    const pitch = withPrefs(editor(), { gearPitchStandard: 'diametralPitch', decimals: 2 });
    expect(gearFormCopies(typeSharedField(initialGearForm(), pitch, 'moduleMm', '0.5'), pitch).shared.moduleMm).toBe(2);
  });

  it('ignores the stage spacing while the train has one stage, and raises it to what couplings need', () => {
    const one = editor();
    const typed = typeSharedField(initialGearForm(), one, 'stageSpacing', '50');
    expect(typed.dirty).toBe(false);
    expect(typed.texts.stageSpacing).toBe('50');

    let two = twoStages();
    const form = typeSharedField(initialGearForm(), two, 'gearWidth', '12');
    two = apply(two, { type: 'setCouplingEnd', index: 0, end: 'a', member: 'omega_a1' }, { type: 'setCouplingEnd', index: 0, end: 'b', member: 'omega_s2' });
    // Ring to sun between neighbours needs 20 mm; the unapplied copy is raised like the live data.
    const spaced = typeSharedField(form, two, 'stageSpacing', '12');
    expect(gearFormCopies(spaced, two).shared.stageSpacing).toBe(20);
  });

  it('applies an unapplied width together with a toggled teeth depth', () => {
    let state = editor();
    let form = typeSharedField(initialGearForm(), state, 'gearWidth', '14');
    [state, form] = run(state, toggleGearButton(form, state, 'toothProfile'));
    expect(state.gear.shared).toMatchObject({ gearWidth: 14, toothProfile: 'lowered' });
    expect(form.dirty).toBe(false);
  });

  it('resets to the default gear data, planets-only off', () => {
    let state = editor();
    [state] = run(state, applySharedGearForm(initialGearForm(), state, { ...state.gear.shared, helixAngleDeg: 30, backlashPlanetsOnly: true, undercut: false }));
    [state] = run(state, resetGearForm(initialGearForm(), state));
    expect(state.gear.shared).toEqual({
      pressureAngleDeg: 20, helixAngleDeg: 0, gearWidth: 10, moduleMm: 1, ringThickness: 5, stageSpacing: 20,
      backlash: 0, backlashPlanetsOnly: false, undercut: true, toothProfile: 'standard',
    });
  });
});

describe('the stage table', () => {
  it('gives every stage an unapplied helix when same data is turned off, the shared profile keeping its own', () => {
    let state = twoStages();
    let form = typeSharedField(initialGearForm(), state, 'helixAngleDeg', '90');
    [state, form] = run(state, setSameForAll(form, state, false));
    expect(state.gear.sameForAllPlanetaries).toBe(false);
    expect(state.gear.shared.helixAngleDeg).toBe(0);
    expect([...state.gear.perStage.values()].map((p) => p.helixAngleDeg)).toEqual([70, 70]);
    expect(form.dirty).toBe(true);
  });

  it('keeps each stage its own data through Apply and shares the first stage when turned on again', () => {
    let state = twoStages();
    let form: GearFormState;
    [state, form] = run(state, setSameForAll(initialGearForm(), state, false));
    form = typeStageField(form, state, 2, 'helixAngleDeg', '15');
    form = typeStageField(form, state, 1, 'gearWidth', '8');
    [state, form] = run(state, applyStageGearForm(form, state));
    expect(state.gear.perStage.get(1)).toMatchObject({ helixAngleDeg: 0, gearWidth: 8 });
    expect(state.gear.perStage.get(2)).toMatchObject({ helixAngleDeg: 15, gearWidth: 10 });
    expect(state.gear.shared.gearWidth).toBe(8);

    [state, form] = run(state, toggleGearButton(form, state, 'undercut', 2));
    expect([state.gear.perStage.get(1)!.undercut, state.gear.perStage.get(2)!.undercut]).toEqual([true, false]);

    [state, form] = run(state, setSameForAll(form, state, true));
    expect(state.gear.sameForAllPlanetaries).toBe(true);
    expect([...state.gear.perStage.values()].map((p) => [p.helixAngleDeg, p.gearWidth, p.undercut])).toEqual([[0, 8, true], [0, 8, true]]);
  });

  it('refuses a spacing for the last stage', () => {
    let state = threeStages();
    let form: GearFormState;
    [state, form] = run(state, setSameForAll(initialGearForm(), state, false));
    expect(typeStageField(form, state, 3, 'stageSpacing', '40').dirty).toBe(false);
    expect(gearFormCopies(typeStageField(form, state, 2, 'stageSpacing', '40'), state).perStage.get(2)!.stageSpacing).toBe(40);
  });

  it('follows the live data while nothing is typed, a new stage taking the first stage\'s copy', () => {
    let state = apply(editor(), { type: 'addPlanetary' });
    [state] = run(state, setSameForAll(initialGearForm(), state, false));
    [state] = run(state, applyStageGearForm(typeStageField(initialGearForm(), state, 1, 'helixAngleDeg', '25'), state));
    state = apply(state, { type: 'addPlanetary' });
    const copies = gearFormCopies(initialGearForm(), state);
    expect(copies.perStage.get(3)!.helixAngleDeg).toBe(25);
  });
});
