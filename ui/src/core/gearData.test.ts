import { describe, expect, it } from 'vitest';
import { clampModuleForStandard, defaultGearProfile, normalizeGearProfile } from './gearProfile';
import { applyGearProfileSettingsPatch, buildGearProfileSettings, syncStageGearProfiles } from './gearProfileSettings';
import { clampGlobalStageSpacing, clampStageSpacing, couplingSpacingMinimum, stageSpacingMinimums } from './stageSpacing';
import type { Stage } from './train';
import {
  diametralPitchToModule,
  moduleFromSizeParameter,
  moduleToDiametralPitch,
  roundToDecimals,
  sizeParameterFromModule,
  unitInputStep,
} from './units';

const stage = (id: number): Stage => ({ id, solarZ: 40, planetsZ: [20], annulusZ: 80 });
const train = (...ids: number[]) => ids.map(stage);

describe('units', () => {
  it('round with the epsilon tipping ties and halves going up, decimals held within 0 to 10', () => {
    const cases: [number, number | undefined, number][] = [
      [1.005, 2, 1.01],
      [-2.5, 0, -2],
      [2.5, 0, 3],
      [1.23456789, 12, 1.23456789],
      [0.123456789012345, 12, 0.1234567890],
      [7.6, -3, 8],
      [0.0787401574, undefined, 0.07874],
      [1e300, 6, 1e300],
    ];
    for (const [value, decimals, expected] of cases) expect(roundToDecimals(value, decimals)).toBe(expected);
    expect(roundToDecimals(Number.NaN, 2)).toBeNaN();
    expect(roundToDecimals(Number.NEGATIVE_INFINITY)).toBe(Number.NEGATIVE_INFINITY);
    expect(Object.is(roundToDecimals(-0.0000001, 2), 0)).toBe(true);
  });

  it('show the gear size as module or diametral pitch in either unit, and read it back', () => {
    expect(sizeParameterFromModule(2, 'in', 'module')).toBe(0.07874);
    expect(sizeParameterFromModule(2, 'in', 'diametralPitch')).toBe(12.7);
    expect(sizeParameterFromModule(2, 'mm', 'diametralPitch')).toBe(0.5);
    expect(moduleFromSizeParameter(12.7, 'in', 'diametralPitch')).toBeCloseTo(2, 12);
    expect(moduleFromSizeParameter(0.1, 'in', 'module')).toBeCloseTo(2.54, 12);
    for (const bad of [0, -1, Number.NaN, Number.POSITIVE_INFINITY]) {
      expect(moduleToDiametralPitch(bad, 'mm')).toBeNaN();
      expect(diametralPitchToModule(bad, 'in')).toBeNaN();
    }
    expect(moduleToDiametralPitch(5e-324, 'mm')).toBeNaN();
    expect(unitInputStep('in')).toBe(0.001);
    expect(unitInputStep('mm', { mmStep: 0.5 })).toBe(0.5);
  });
});

describe('gear profile limits', () => {
  it('bring a typed profile within its limits for the unit shown', () => {
    const inch = normalizeGearProfile({ gearWidth: 1, moduleMm: 2, backlash: 3, undercut: true }, 'in', 'module');
    expect(inch.gearWidth).toBe(2.54);
    // Under inches the module too is raised to 0.1 in, and the backlash follows it.
    expect(inch.moduleMm).toBe(2.54);
    expect(inch.backlash).toBe(2.54);
    expect(normalizeGearProfile({ moduleMm: 2, backlash: 3 }, 'mm', 'module').backlash).toBe(2);
    expect(normalizeGearProfile({ gearWidth: 1 }, 'mm', 'module').gearWidth).toBe(1);
    expect(normalizeGearProfile({ moduleMm: 1, backlash: 3 }, 'mm', 'module').backlash).toBe(1);
    const junk = normalizeGearProfile(
      {
        pressureAngleDeg: Number.NaN,
        helixAngleDeg: 99,
        moduleMm: Number.POSITIVE_INFINITY,
        stageSpacing: Number.NaN,
        ringThickness: '7',
        toothProfile: 'LOWERED',
        backlashPlanetsOnly: 'true',
      },
      'mm',
      'module',
    );
    expect(junk).toEqual({
      ...defaultGearProfile(),
      helixAngleDeg: 70,
      undercut: false,
    });
    expect(normalizeGearProfile(null, 'mm', 'module').toothProfile).toBe('standard');
  });

  it('hold a module typed as diametral pitch within 1 mm and 254 mm (inches) or 1000 mm', () => {
    const cases: [number, 'mm' | 'in', number][] = [
      [diametralPitchToModule(40, 'in'), 'in', 1],
      [diametralPitchToModule(0.05, 'in'), 'in', 254],
      [5000, 'mm', 1000],
      [0.2, 'mm', 1],
      [7, 'in', 7],
      [Number.NaN, 'in', 1],
      [-3, 'mm', 1],
    ];
    for (const [module, unit, expected] of cases) {
      expect(clampModuleForStandard(module, unit, 'diametralPitch')).toBe(expected);
    }
    expect(sizeParameterFromModule(clampModuleForStandard(diametralPitchToModule(40, 'in'), 'in', 'diametralPitch'), 'in', 'diametralPitch')).toBe(25.4);
    expect(clampModuleForStandard(0.5, 'in', 'module')).toBe(2.54);
  });
});

describe('stage spacing minimums', () => {
  it('look up every coupled pair in either order, in mm whatever the unit', () => {
    const cases: [Parameters<typeof couplingSpacingMinimum>[0], Parameters<typeof couplingSpacingMinimum>[1], number | null, number | null][] = [
      ['sun', 'sun', 10, 10.16],
      ['sun', 'carrier', 15, 15.24],
      ['sun', 'ring', 20, 20.32],
      ['ring', 'carrier', 20, 20.32],
      ['planet', 'planet', 10, 10.16],
      ['planet', 'sun', null, null],
      ['ring', 'planet', null, null],
    ];
    for (const [a, b, mm, inch] of cases) {
      expect(couplingSpacingMinimum(a, b, 'mm')).toBe(mm);
      expect(couplingSpacingMinimum(b, a, 'in')).toBe(inch);
    }
  });

  it('raise the spacing of neighbours coupled ring to sun, and ignore couplings of distant stages', () => {
    const coupling = [{ a: 'omega_a1', b: 'omega_s2' }];
    const two = stageSpacingMinimums(train(1, 2), coupling, 'mm');
    expect(clampGlobalStageSpacing(12, two, 'mm')).toBe(20);
    expect(clampStageSpacing(12, 1, two, 'mm')).toBe(20);
    expect(clampStageSpacing(12, 2, two, 'mm')).toBe(12);
    expect(clampGlobalStageSpacing(12, stageSpacingMinimums(train(1, 2), coupling, 'in'), 'in')).toBe(20.32);
    const distant = stageSpacingMinimums(train(1, 2, 3), [{ a: 'omega_a1', b: 'omega_s3' }], 'mm');
    expect(distant.global).toBe(1);
    expect(clampGlobalStageSpacing(12, distant, 'mm')).toBe(12);
    expect([...distant.byStage]).toEqual([[1, 1], [2, 1]]);
  });

  it('skip couplings with missing, stray or same-stage ends', () => {
    const couplings = [
      { a: 'omega_a1' },
      { a: '__proto__', b: 'omega_s2' },
      { a: 'constructor', b: 'omega_s2' },
      { a: 'omega_a1', b: 'omega_s1' },
      { a: 'omega_a1', b: 'omega_s9' },
      null,
    ] as never;
    const result = stageSpacingMinimums(train(1, 2), couplings, 'mm');
    expect(result.global).toBe(1);
    expect(clampStageSpacing(Number.NaN, 1, result, 'mm')).toBe(1);
  });
});

describe('per-stage gear profiles', () => {
  it('follow the stage list: removed stages drop out, a new stage copies the first stage', () => {
    const shared = defaultGearProfile();
    const first = { ...shared, moduleMm: 3 };
    const current = new Map([[1, first], [2, { ...shared, moduleMm: 4 }], [5, shared]]);
    const next = syncStageGearProfiles(train(1, 2, 3), shared, false, current);
    expect([...next.keys()]).toEqual([1, 2, 3]);
    expect(next.get(3)?.moduleMm).toBe(3);
    expect(syncStageGearProfiles(train(1, 2, 3), shared, false, next)).toBe(next);
    const same = syncStageGearProfiles(train(1, 2), shared, true, next);
    expect([...same.values()].map((p) => p.moduleMm)).toEqual([1, 1]);
    expect(syncStageGearProfiles([], shared, true, same).size).toBe(0);
  });

  it('publish one profile per stage, the shared one where a stage has none', () => {
    const shared = { ...defaultGearProfile(), backlashPlanetsOnly: true };
    const settings = buildGearProfileSettings(
      { shared, sameForAllPlanetaries: false, perStage: new Map([[2, { ...shared, moduleMm: 2, backlashPlanetsOnly: false }]]) },
      train(1, 2),
      { dimensionUnit: 'in', gearPitchStandard: 'module', decimals: 3, cameraProjection: 'perspective' },
    );
    expect(settings.stageCount).toBe(2);
    expect(settings.planetaryGearProfiles.map((p) => [p.stageId, p.moduleMm, p.backlashPlanetsOnly])).toEqual([
      [1, 1, true],
      [2, 2, true],
    ]);
  });

  it('take a patch from the gear-data page field by field, clamped, for known stages only', () => {
    const shared = defaultGearProfile();
    const stages = train(1, 2);
    const context = {
      stages,
      minimums: stageSpacingMinimums(stages, [{ a: 'omega_b1', b: 'omega_a2' }], 'mm'),
      unit: 'mm' as const,
      standard: 'module' as const,
    };
    const { state, cameraProjection, perStageReplaced } = applyGearProfileSettingsPatch(
      { shared, sameForAllPlanetaries: true, perStage: new Map() },
      {
        sameForAllPlanetaries: false,
        moduleMm: 2,
        backlash: 3,
        stageSpacing: 5,
        pressureAngleDeg: Number.NaN,
        cameraProjection: 'fisheye',
        backlashPlanetsOnly: true,
        planetaryGearProfiles: [
          { stageId: 2, moduleMm: 0.2, stageSpacing: 3 },
          { stageId: 7, moduleMm: 9 },
          { stageId: '__proto__' },
        ],
      },
      context,
    );
    expect(state.shared).toMatchObject({ moduleMm: 2, backlash: 2, stageSpacing: 20, pressureAngleDeg: 20 });
    expect(state.sameForAllPlanetaries).toBe(false);
    expect(cameraProjection).toBeUndefined();
    expect(perStageReplaced).toBe(true);
    expect([...state.perStage.keys()]).toEqual([1, 2]);
    expect(state.perStage.get(1)).toMatchObject({ stageSpacing: 20, backlashPlanetsOnly: true });
    expect(state.perStage.get(2)).toMatchObject({ moduleMm: 1, stageSpacing: 3, backlashPlanetsOnly: true });
    expect(applyGearProfileSettingsPatch({ shared, sameForAllPlanetaries: true, perStage: new Map() }, 'x', context).state.shared).toEqual(shared);
  });
});
