import { describe, expect, it } from 'vitest';
import { sceneAssemblies, sceneConnectorsOf } from '../../sceneLogic/sceneModel';
import { basicStage, couple, geometryOf, stage } from '../../sceneLogic/testScene';
import type { Coupling, Stage } from '../../core/train';

const three = () => [basicStage(1, 1), basicStage(2, 1), basicStage(3, 1)];

function assemblies(stages: Stage[], couplings: Coupling[]) {
  const g = geometryOf(stages, couplings);
  const c = sceneConnectorsOf(g, stages, couplings, new Set());
  return { g, c, plans: sceneAssemblies(g, stages, c, { velocities: {}, timeScale: 1, hidden: new Set(), visibilityResetToken: 0 }) };
}

describe('sun shaft sizing', () => {
  it('runs a tube between suns 1 and 3 past sun 2, whose shaft, bore and carrier hole clear it', () => {
    const { g, c, plans } = assemblies(three(), [couple('omega_s1', 'omega_s3')]);
    const [z1, , z3] = g.stageZ;
    expect(c.sunTubes).toHaveLength(1);
    expect(c.sunTubes[0]).toMatchObject({ zStart: z1 - 10, zEnd: z3 - 10, innerRadius: 3, outerRadius: 5.5 });
    const sun2 = g.shafts.sunShaftRadii.get(2)!;
    expect(sun2.outer).toBeGreaterThanOrEqual(5.5 + 3);
    expect(sun2.inner).toBeCloseTo(sun2.outer - 2.5);
    expect(plans[1].gears.find((x) => x.kind === 'sun')!.holeRadius).toBeCloseTo(sun2.inner);
    expect(plans[1].carriers[0].holeRadius).toBeGreaterThan(sun2.outer);
  });

  it('nests groups whose ranges overlap 3 apart, but not groups that only touch', () => {
    const stages = [basicStage(1, 1), basicStage(2, 1), basicStage(3, 1), basicStage(4, 1)];
    const overlap = geometryOf(stages, [couple('omega_s1', 'omega_s3'), couple('omega_s2', 'omega_s4')]).shafts;
    expect(overlap.groups.map((gr) => [gr.stages, gr.level, gr.outer])).toEqual([
      [[1, 3], 0, 5.5],
      [[2, 4], 1, 8.5],
    ]);
    const touch = geometryOf(stages, [couple('omega_s1', 'omega_s2'), couple('omega_s2', 'omega_s3')]).shafts;
    expect(touch.groups).toHaveLength(1);
    const apart = geometryOf(stages, [couple('omega_s1', 'omega_s2'), couple('omega_s3', 'omega_s4')]).shafts;
    expect(apart.groups.map((gr) => gr.level)).toEqual([0, 0]);
  });

  it('holds a grouped sun bore inside its root circle, so the bore lining matches the hole', () => {
    // A 12-tooth sun at module 1 would get a bore of 6 against a root circle of 5.7.
    const stages = [basicStage(1, 1), stage(2, 12, [30], 72), basicStage(3, 1), basicStage(4, 1)];
    const g = geometryOf(stages, [couple('omega_s1', 'omega_s3'), couple('omega_s2', 'omega_s4')]);
    const root = 0.6 * 12 * (1 - 2.5 / 12);
    const radii = g.shafts.sunShaftRadii.get(2)!;
    expect(radii.outer).toBe(8.5);
    expect(radii.inner).toBeLessThan(root);
    expect(radii.inner).toBeCloseTo(0.9 * root);
  });

  it('gives a sun coupled to the next ring a front shaft of half its pitch radius, 3.5 long', () => {
    const { g, c, plans } = assemblies([basicStage(1, 1), basicStage(2, 1)], [couple('omega_s1', 'omega_a2')]);
    const r = 0.6 * 24;
    expect(g.shafts.frontRadii.get(1)).toEqual({ inner: r / 2 - 2.5, outer: r / 2 });
    const front = plans[0].sunShafts.find((s) => s.direction === 'front')!;
    expect(front).toMatchObject({ length: 3.5, startOffset: 12, outerRadius: r / 2 });
    expect(plans[0].sunShafts.find((s) => s.direction === 'back')!.length).toBe(10);
    expect(c.coaxialTubes).toHaveLength(1);
    expect(c.coaxialTubes[0].zStart).toBeCloseTo(12 + 3.5);
    expect(c.coaxialTubes[0].zEnd).toBeCloseTo(g.stageZ[1]);
  });

  it('gives a sun coupled to an earlier ring a back shaft 5 long that the carrier hole clears', () => {
    const { g, c, plans } = assemblies([basicStage(1, 1), basicStage(2, 1)], [couple('omega_a1', 'omega_s2')]);
    const back = plans[1].sunShafts.find((s) => s.direction === 'back')!;
    expect(back.length).toBe(5);
    expect(back.outerRadius).toBeCloseTo(7.2);
    expect(plans[1].carriers[0].holeRadius).toBeGreaterThan(7.2);
    expect(c.coaxialTubes[0].zStart).toBeCloseTo(12);
    expect(c.coaxialTubes[0].zEnd).toBeCloseTo(g.stageZ[1] - 5);
  });

  it('lengthens the front shaft of a sun whose carrier partner stands two stages ahead', () => {
    const { g, c, plans } = assemblies(three(), [couple('omega_b3', 'omega_s1')]);
    const want = Math.max(7, (g.stageZ[2] - 12) / 2);
    expect(plans[0].sunShafts.find((s) => s.direction === 'front')!.length).toBeCloseTo(want);
    const rods = c.rods.filter((r) => r.key.startsWith('cs-'));
    expect(rods).toHaveLength(1);
    const lastZ = rods[0].segments[rods[0].segments.length - 1].to.z;
    expect(lastZ).toBeCloseTo(12 + want - 2.4);
  });
});
