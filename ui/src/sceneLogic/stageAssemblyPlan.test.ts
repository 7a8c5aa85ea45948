import { describe, expect, it } from 'vitest';
import { sceneAssemblies, sceneConnectorsOf } from './sceneModel';
import type { SceneVelocities, StageAssemblyPlan } from './stageAssemblyPlan';
import { basicStage, geometryOf, stage } from './testScene';
import type { Stage } from '../core/train';
import type { SceneGearProps, StageGearProfileInput } from './sceneSettings';

function plansOf(
  stages: Stage[],
  {
    velocities = {} as SceneVelocities,
    timeScale = 1,
    hidden = new Set<string>(),
    props = {} as SceneGearProps,
    profiles = [] as StageGearProfileInput[],
  } = {},
): StageAssemblyPlan[] {
  const g = geometryOf(stages, [], props, profiles);
  const c = sceneConnectorsOf(g, stages, [], hidden);
  return sceneAssemblies(g, stages, c, { velocities, timeScale, hidden, visibilityResetToken: 0 });
}

const gear = (plan: StageAssemblyPlan, id: string) => {
  const g = plan.gears.find((x) => x.id === id);
  if (!g) throw new Error(`no ${id}`);
  return g;
};

describe('stage assembly', () => {
  it('turns every gear at its own speed less the carrier speed, in radians per second of scene time', () => {
    const [plan] = plansOf([basicStage(1, 1)], {
      velocities: { omega_s1: 60, omega_b1: 30, omega_a1: 0, omega_p1_1: -30 },
      timeScale: 0.5,
    });
    const rad = (rpm: number) => ((rpm * 2 * Math.PI) / 60) * 0.5;
    expect(plan.carrierOmega).toBeCloseTo(rad(30));
    expect(gear(plan, 'sun-1').localOmega).toBeCloseTo(rad(30));
    expect(gear(plan, 'ring-1').localOmega).toBeCloseTo(rad(-30));
    expect(gear(plan, 'omega_p1_1-base').localOmega).toBeCloseTo(rad(-60));
  });

  it('reads the speeds from a map as the results give them', () => {
    const [plan] = plansOf([basicStage(1, 1)], { velocities: new Map([["omega_b1", 60]]) });
    expect(plan.carrierOmega).toBeCloseTo(2 * Math.PI);
    expect(plan.gears.find((g) => g.kind === 'sun')!.localOmega).toBeCloseTo(-2 * Math.PI);
  });

  it('stands still when there are no speeds', () => {
    const [plan] = plansOf([basicStage()], { velocities: undefined });
    expect([plan.carrierOmega, ...plan.gears.map((g) => g.localOmega)].every((w) => w === 0)).toBe(true);
  });

  it.each([
    { psi: 15, sun: true, want: { sun: 15, p1: -15, p2: 15, ring: 15 } },
    { psi: -15, sun: true, want: { sun: -15, p1: 15, p2: -15, ring: -15 } },
    { psi: 15, sun: false, want: { p1: 15, p2: -15, ring: -15 } },
  ])('gives meshing gears opposite helix hands (ψ $psi, sun $sun)', ({ psi, sun, want }) => {
    const s = stage(1, sun ? 20 : null, [10, 10], 60);
    const [plan] = plansOf([s], { props: { gearHelixDeg: psi } });
    const deg = (r: number) => (r * 180) / Math.PI;
    if (want.sun !== undefined) expect(deg(gear(plan, 'sun-1').helixAngleRad)).toBeCloseTo(want.sun);
    expect(deg(gear(plan, 'omega_p1_1-base').helixAngleRad)).toBeCloseTo(want.p1);
    expect(deg(gear(plan, 'omega_p1_2-base').helixAngleRad)).toBeCloseTo(want.p2);
    expect(deg(gear(plan, 'ring-1').helixAngleRad)).toBeCloseTo(want.ring);
  });

  it('gives a stage without a sun a carrier hole of 6 and a hub of 7.8', () => {
    const [plan] = plansOf([stage(1, null, [12], 48)]);
    expect(plan.gears.some((g) => g.kind === 'sun')).toBe(false);
    expect(plan.sunShafts).toEqual([]);
    expect(plan.carriers[0].holeRadius).toBeCloseTo(6);
    expect(plan.carriers[0].coreOuterRadius).toBeCloseTo(7.8);
  });

  it('sizes the carrier from the sun shaft and the planet bores', () => {
    const [plan] = plansOf([basicStage(1, 3)]);
    expect(plan.carriers).toHaveLength(3);
    const c = plan.carriers[0];
    expect(c.holeRadius).toBeCloseTo(5.5 + 0.5);
    expect(c.coreOuterRadius).toBeCloseTo(7.8);
    expect(c.pegRadius).toBeCloseTo(2.4);
    expect(c.padRadius).toBeCloseTo(4.05);
    // Small planets have smaller bores and so thinner pegs.
    const [small] = plansOf([stage(1, 30, [8], 46)]);
    expect(small.carriers[0].pegRadius).toBeCloseTo((0.8 * 3 * 8) / 11);
  });

  it('draws a ring of 6 or 7 teeth with 8, and the sun of a missing count from its radius', () => {
    const [plan] = plansOf([stage(1, 24, [12], 7)]);
    expect(gear(plan, 'ring-1').teeth).toBe(8);
    expect(gear(plan, 'sun-1').teeth).toBe(24);
  });

  it('thins sun and planet teeth by the backlash but never the ring; planets only when asked', () => {
    const [both] = plansOf([basicStage()], { props: { backlash: 0.2 } });
    expect(gear(both, 'sun-1').backlash).toBeCloseTo(0.2);
    expect(gear(both, 'omega_p1_1-base').backlash).toBeCloseTo(0.2);
    expect(gear(both, 'ring-1').backlash).toBe(0);
    const [planetsOnly] = plansOf([basicStage()], {
      props: { backlash: 0.2 },
      profiles: [{ stageId: 1, backlashPlanetsOnly: true }],
    });
    expect(gear(planetsOnly, 'sun-1').backlash).toBe(0);
    expect(gear(planetsOnly, 'omega_p1_1-base').backlash).toBeCloseTo(0.2);
  });

  it('hides all planet sets of a chain position together, and the whole stage by its key', () => {
    const [plan] = plansOf([basicStage(1, 3)], { hidden: new Set(['planet-1-1']) });
    expect(plan.gears.filter((g) => g.kind === 'planet').every((g) => g.opacity === 0)).toBe(true);
    expect(gear(plan, 'sun-1').opacity).toBe(1);
    expect(plan.carrierOpacity).toBe(1);
    const [all] = plansOf([basicStage(1, 3)], { hidden: new Set(['stage-1']) });
    expect([all.carrierOpacity, ...all.gears.map((g) => g.opacity)].every((o) => o === 0)).toBe(true);
  });

  it('gives the sun a back shaft of 10 held inside its root circle, and no front shaft', () => {
    const [plan] = plansOf([basicStage()]);
    expect(plan.sunShafts).toEqual([{ direction: 'back', innerRadius: 3, outerRadius: 5.5, length: 10, startOffset: 0 }]);
    const [tiny] = plansOf([stage(1, 6, [30], 66)]);
    const root = 0.6 * 6 * (1 - 2.5 / 6);
    expect(tiny.sunShafts[0].outerRadius).toBeCloseTo(Math.max(root, tiny.sunShafts[0].innerRadius));
  });
});
