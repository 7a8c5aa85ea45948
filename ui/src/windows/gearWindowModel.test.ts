import { describe, expect, it } from 'vitest';
import { defaultGearProfile } from '../core/gearProfile';
import type { GearProfileSettings } from '../core/gearProfileSettings';
import {
  gearFieldLimits,
  gearFieldText,
  gearStageTextKey,
  gearWindowFitSize,
  gearWindowPatch,
  leaveGearField,
  receiveGearSettings,
  setGearWindowPlanetsOnly,
  setGearWindowSameForAll,
  stageProfiles,
  toggleGearWindowButton,
  typeSharedGearField,
  typeStageGearField,
  type FitMeasures,
} from './gearWindowModel';

/** Settings whose stage list, unless given, repeats the shared data. */
function settings(overrides: Partial<GearProfileSettings> = {}): GearProfileSettings {
  const stageCount = overrides.stageCount ?? 1;
  const base: GearProfileSettings = {
    ...defaultGearProfile(),
    dimensionUnit: 'mm',
    gearPitchStandard: 'module',
    decimals: 3,
    cameraProjection: 'orthographic',
    stageCount,
    sameForAllPlanetaries: true,
    planetaryGearProfiles: [],
    ...overrides,
  };
  const { planetaryGearProfiles: _list, stageCount: _n, ...profile } = base;
  const list = overrides.planetaryGearProfiles ?? Array.from({ length: stageCount }, (_, i) => ({ ...profile, stageId: i + 1 }));
  return { ...base, planetaryGearProfiles: list };
}

const shared = (s: ReturnType<typeof receiveGearSettings>) => s.working!;

describe('the gear window working copy', () => {
  it('shows lengths in inches and the diametral pitch, and reads typed values back in mm', () => {
    let state = receiveGearSettings(settings({ dimensionUnit: 'in', gearWidth: 20, moduleMm: 2, gearPitchStandard: 'diametralPitch' }));
    expect(gearFieldText(state, 'gearWidth', 'gearWidth', shared(state))).toBe('0.787');
    expect(gearFieldText(state, 'moduleMm', 'moduleMm', shared(state))).toBe('12.700');
    state = typeSharedGearField(state, 'gearWidth', '1');
    state = typeSharedGearField(state, 'moduleMm', '10');
    expect(shared(state).gearWidth).toBeCloseTo(25.4, 9);
    expect(shared(state).moduleMm).toBeCloseTo(2.54, 9);
    // The typed text stays until the field is left, then the stored value shows.
    expect(gearFieldText(state, 'gearWidth', 'gearWidth', shared(state))).toBe('1');
    state = leaveGearField(state, 'gearWidth');
    expect(gearFieldText(state, 'gearWidth', 'gearWidth', shared(state))).toBe('1.000');
  });

  it('keeps the backlash within the module, both when the module and when the backlash change', () => {
    let state = receiveGearSettings(settings({ moduleMm: 2, backlash: 0.5 }));
    state = typeSharedGearField(state, 'moduleMm', '0.4');
    expect(shared(state)).toMatchObject({ moduleMm: 0.4, backlash: 0.4 });
    state = typeSharedGearField(state, 'backlash', '3');
    expect(shared(state).backlash).toBe(0.4);
  });

  it.each([
    ['shared', undefined],
    ['per stage', 1],
  ] as const)('a diametral pitch of 0 keeps the old module (%s)', (_path, stageId) => {
    let state = receiveGearSettings(settings({ gearPitchStandard: 'diametralPitch', moduleMm: 2, stageCount: 2, sameForAllPlanetaries: stageId === undefined }));
    for (const text of ['0', '-1', 'x', '']) {
      state = stageId === undefined ? typeSharedGearField(state, 'moduleMm', text) : typeStageGearField(state, stageId, 'moduleMm', text);
    }
    expect(shared(state).moduleMm).toBe(2);
    expect(stageProfiles(shared(state)).map((p) => p.moduleMm)).toEqual([2, 2]);
    expect(Number.isFinite(gearWindowPatch(state)!.moduleMm)).toBe(true);
  });

  it('makes one column per stage from the shared data when there is no list, ids 1 and 2', () => {
    const s = settings({ stageCount: 2, planetaryGearProfiles: [], helixAngleDeg: 15 });
    expect(stageProfiles(s).map((p) => [p.stageId, p.helixAngleDeg])).toEqual([[1, 15], [2, 15]]);
    const odd = settings({ stageCount: 3, planetaryGearProfiles: [
      { stageId: 4, ...defaultGearProfile() }, { stageId: 4, ...defaultGearProfile(), moduleMm: 9 },
    ] });
    expect(stageProfiles(odd).map((p) => [p.stageId, p.moduleMm])).toEqual([[4, 1], [2, 1], [3, 1]]);
  });

  it('writes a stage change into the list and copies the first stage into the shared data', () => {
    let state = receiveGearSettings(settings({ stageCount: 2, sameForAllPlanetaries: false }));
    state = typeStageGearField(state, 1, 'helixAngleDeg', '12');
    state = typeStageGearField(state, 2, 'pressureAngleDeg', '25');
    expect(shared(state).helixAngleDeg).toBe(12);
    expect(shared(state).pressureAngleDeg).toBe(20);
    expect(stageProfiles(shared(state)).map((p) => [p.helixAngleDeg, p.pressureAngleDeg])).toEqual([[12, 20], [0, 25]]);
    expect(state.texts[gearStageTextKey(2, 'pressureAngleDeg')]).toBe('25');
  });

  it('switching to per stage and back gives every stage stage 1\'s data', () => {
    let state = receiveGearSettings(settings({ stageCount: 3, helixAngleDeg: 5 }));
    state = setGearWindowSameForAll(state, false);
    expect(stageProfiles(shared(state)).map((p) => p.helixAngleDeg)).toEqual([5, 5, 5]);
    state = typeStageGearField(state, 2, 'helixAngleDeg', '30');
    state = setGearWindowSameForAll(state, true);
    expect(state.texts).toEqual({});
    expect(shared(state).sameForAllPlanetaries).toBe(true);
    expect(stageProfiles(shared(state)).map((p) => p.helixAngleDeg)).toEqual([5, 5, 5]);
  });

  it('does not switch with one stage', () => {
    const state = receiveGearSettings(settings());
    expect(setGearWindowSameForAll(state, false)).toBe(state);
  });

  it('toggles and "Planets only" change the copy, not the editor, until the patch is sent', () => {
    let state = receiveGearSettings(settings({ stageCount: 2, sameForAllPlanetaries: false }));
    state = toggleGearWindowButton(state, 'toothProfile', 2);
    state = toggleGearWindowButton(state, 'undercut', 1);
    state = setGearWindowPlanetsOnly(state, true);
    const patch = gearWindowPatch(state)!;
    expect(patch).toMatchObject({ sameForAllPlanetaries: false, backlashPlanetsOnly: true, undercut: false, toothProfile: 'standard' });
    const list = patch.planetaryGearProfiles as { stageId: number; toothProfile: string; undercut: boolean; backlashPlanetsOnly: boolean }[];
    expect(list.map((p) => [p.stageId, p.toothProfile, p.undercut, p.backlashPlanetsOnly])).toEqual([
      [1, 'standard', false, true],
      [2, 'lowered', true, true],
    ]);
    expect(state.settings!.planetaryGearProfiles[1].toothProfile).toBe('standard');
  });

  it('sends the shared data for every stage while the data is shared', () => {
    let state = receiveGearSettings(settings({ stageCount: 2, planetaryGearProfiles: [
      { stageId: 1, ...defaultGearProfile(), moduleMm: 5 }, { stageId: 2, ...defaultGearProfile(), moduleMm: 6 },
    ] }));
    state = typeSharedGearField(state, 'moduleMm', '3');
    const patch = gearWindowPatch(state)!;
    expect(patch.moduleMm).toBe(3);
    expect((patch.planetaryGearProfiles as { moduleMm: number }[]).map((p) => p.moduleMm)).toEqual([3, 3]);
    expect(gearWindowPatch({ settings: null, working: null, texts: {} })).toBeNull();
  });

  it('limits the fields as the unit and standard ask', () => {
    const inch = receiveGearSettings(settings({ dimensionUnit: 'in', moduleMm: 2 }));
    expect(gearFieldLimits(inch, 'gearWidth', shared(inch))).toEqual({ min: 0.1, step: 0.001 });
    expect(gearFieldLimits(inch, 'backlash', shared(inch))).toEqual({ min: 0, max: 0.079, step: 0.001 });
    const pitch = receiveGearSettings(settings({ gearPitchStandard: 'diametralPitch', dimensionUnit: 'in' }));
    expect(gearFieldLimits(pitch, 'moduleMm', shared(pitch))).toEqual({ min: 0.1, max: 25.4, step: 0.1 });
  });
});

describe('fitting the gear window', () => {
  const base: FitMeasures = {
    dataScrollWidth: 500, dataScrollHeight: 300, buttonsScrollWidth: 300, buttonsHeight: 28,
    documentScrollWidth: 800, documentScrollHeight: 600, innerWidth: 800, innerHeight: 600,
    availableWidth: 1920, availableHeight: 1080,
  };
  it.each([
    ['small content keeps the floor', {}, { width: 640, height: 390, overflow: false }],
    ['a wide table grows the window', { dataScrollWidth: 1000.2 }, { width: 1027, height: 390, overflow: false }],
    ['overflow is added', { dataScrollHeight: 500, documentScrollHeight: 700 }, { width: 640, height: 662, overflow: true }],
    ['the screen caps it', { dataScrollWidth: 5000, dataScrollHeight: 5000 }, { width: 1804, height: 993, overflow: false }],
  ])('%s', (_name, overrides, expected) => {
    expect(gearWindowFitSize({ ...base, ...overrides })).toEqual(expected);
  });
});
