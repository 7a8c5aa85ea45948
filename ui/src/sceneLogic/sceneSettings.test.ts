import { describe, expect, it } from 'vitest';
import {
  interferenceFlags,
  resolveSceneGearSettings,
  resolveStageViewSettings,
  sceneRestartKey,
  stageProfileEntry,
  viewRate,
} from './sceneSettings';
import { basicStage, couple, stage } from './testScene';

describe('scene gear settings', () => {
  it('falls back to the defaults for values that cannot be drawn', () => {
    const s = resolveSceneGearSettings({ gearModule: 0, gearWidth: -1, ringThickness: Number.NaN, stageGapZ: -3, backlash: 9, undercut: undefined });
    expect(s).toMatchObject({ moduleMm: 1, gearWidth: 10, ringThickness: 5, stageSpacing: 0, undercut: true, appearance: 'solid' });
    expect(s.appliedBacklash).toBeCloseTo(Math.PI);
    expect(resolveSceneGearSettings({ toothProfile: 'lowered', gearAppearance: 'metallic' })).toMatchObject({ interferenceK: 0.8, appearance: 'metallic' });
  });

  it("lays a stage's own entry over the scene values, a module of 0 keeping the scene's", () => {
    const scene = resolveSceneGearSettings({ gearModule: 2, gearHelixDeg: 10 });
    const entry = stageProfileEntry([{ stageId: '3', moduleMm: 0, helixAngleDeg: -20, gearWidth: 8, undercut: false }], 3);
    const s = resolveStageViewSettings(3, scene, entry);
    expect(s).toMatchObject({ moduleMm: 2, helixAngleDeg: -20, gearWidth: 8, undercut: false, backlashPlanetsOnly: false });
    expect(s.gearVisualThickness).toBeCloseTo(9.6);
    expect(s.gear.extrudeDepth).toBe(8);
    expect(resolveStageViewSettings(1, scene, undefined).helixAngleDeg).toBe(10);
  });
});

describe('interference flags', () => {
  it('flags the cut gear of each mesh, and a ring cut by or cutting any planet', () => {
    const settings = resolveStageViewSettings(1, resolveSceneGearSettings({}), undefined);
    const flagsOf = (st: ReturnType<typeof stage>) => interferenceFlags([st], new Map([[1, settings]]));
    // Small gears meshing with larger ones are undercut; the large planet 2 is not.
    expect([...flagsOf(stage(1, 8, [9, 40], 58)).flagged].sort()).toEqual(['planet-1-1', 'sun-1']);
    // The 12-tooth planet is cut by the ring, so the ring is drawn with its wide tip rounding.
    const basic = flagsOf(basicStage());
    expect([...basic.flagged]).toEqual(['planet-1-1']);
    expect([...basic.ringFlagged]).toEqual(['ring-1']);
    const none = flagsOf(stage(1, 40, [40], 120));
    expect(none.flagged.size + none.ringFlagged.size).toBe(0);
    // A count that is not a number skips its tests.
    expect(flagsOf(stage(1, Number.NaN, [9, 40], 58)).flagged.has('sun-1')).toBe(false);
  });
});

describe('restart key and rates', () => {
  it('restarts on couplings, geometry and the phase token, not on speeds', () => {
    const scene = resolveSceneGearSettings({});
    const one = [resolveStageViewSettings(1, scene, undefined)];
    const key = sceneRestartKey(0, [], one, new Set());
    expect(sceneRestartKey(0, [], one, new Set())).toBe(key);
    expect(sceneRestartKey(1, [], one, new Set())).not.toBe(key);
    expect(sceneRestartKey(0, [couple('omega_s1', 'omega_a1')], one, new Set())).not.toBe(key);
    const other = [resolveStageViewSettings(1, resolveSceneGearSettings({ gearModule: 2 }), undefined)];
    expect(sceneRestartKey(0, [], other, new Set())).not.toBe(key);
  });

  it('turns rpm into radians per second of scene time at the time scale', () => {
    expect(viewRate(60, 1)).toBeCloseTo(2 * Math.PI);
    expect(viewRate(60, 0.35)).toBeCloseTo(0.7 * Math.PI);
    expect(viewRate(60, 0)).toBe(0);
    expect(viewRate(Number.NaN, 1)).toBe(0);
  });
});
