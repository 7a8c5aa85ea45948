import { describe, expect, it } from 'vitest';
import { sceneConnectorsOf } from './sceneModel';
import { basicStage, couple, geometryOf, stage } from './testScene';

const planetAngle = (g: ReturnType<typeof geometryOf>, id: number) => {
  const [x, y] = g.layouts.get(id)!.positions[0];
  return Math.atan2(y, x);
};

// Planet 2 stands 24 from the centre in both designs, but at different angles.
const chainStages = () => [stage(1, 20, [10, 10], 50), stage(2, 16, [12, 10], 50), stage(3, 20, [10, 10], 50)];
const chainCouplings = () => [
  couple('omega_b1', 'omega_b2'),
  couple('omega_b2', 'omega_b3'),
  couple('omega_p1_2', 'omega_p2_2'),
  couple('omega_p2_2', 'omega_p3_2'),
];

describe('coupled planets in the view', () => {
  it('lines up a chain of three coupled stages, the third over the second as it is turned', () => {
    const g = geometryOf(chainStages(), chainCouplings());
    const pos = (id: number, k: number) => g.layouts.get(id)!.positions[k - 1];
    const near = (a: number[], b: number[]) => Math.hypot(a[0] - b[0], a[1] - b[1]);
    expect(g.rotations.get(2)).not.toBeCloseTo(0);
    expect(near(pos(2, 2), pos(1, 2))).toBeLessThan(1e-6);
    expect(near(pos(3, 2), pos(2, 2))).toBeLessThan(1e-6);
    const c = sceneConnectorsOf(g, chainStages(), chainCouplings(), new Set());
    expect(c.planetTubes).toHaveLength(2);
    // Each sleeve stands where both of its planets are.
    for (const t of c.planetTubes) expect(near([t.x, t.y], pos(t.restartStages[1], 2))).toBeLessThan(1e-6);
    expect(c.pinsOnlyStages).toEqual(new Set([2, 3]));
  });

  it('bridges the pegs of an upper stage whose coupled planet has a next planet', () => {
    const stages = [stage(1, 20, [10, 10], 60), stage(2, 20, [10, 10], 60)];
    const couplings = [couple('omega_b1', 'omega_b2'), couple('omega_p1_1', 'omega_p2_1')];
    const c = sceneConnectorsOf(geometryOf(stages, couplings), stages, couplings, new Set());
    expect(c.frontBridgePairs.get(2)).toEqual([[1, 2]]);
    expect(c.frontBridgePairs.has(1)).toBe(false);
  });

  it('draws one sleeve per planet set in the lower planet colour, sunk into both planets', () => {
    const stages = [basicStage(1, 3), basicStage(2, 3)];
    const couplings = [couple('omega_b1', 'omega_b2'), couple('omega_p1_1', 'omega_p2_1')];
    const g = geometryOf(stages, couplings);
    expect(Math.abs(planetAngle(g, 2) - planetAngle(g, 1))).toBeLessThan(1e-9);
    const c = sceneConnectorsOf(g, stages, couplings, new Set());
    expect(c.planetTubes).toHaveLength(3);
    const t = c.planetTubes[0];
    const sink = Math.min(0.16 * 3, 0.2 * (36 - 12));
    expect(t).toMatchObject({ zStart: 12 - sink, zEnd: 36 + sink, innerRadius: 3, outerRadius: 5.5, colour: '#22c55e' });
    // The carrier rods then end at the upper stage's peg tips, without pads.
    const rods = c.rods.filter((r) => r.key.startsWith('cc-'));
    expect(rods).toHaveLength(1);
    expect(rods[0].pads).toEqual([]);
  });

  it('gives no sleeve and no turn when the carriers are not coupled', () => {
    const stages = [basicStage(1, 1), stage(2, 30, [12], 54, 1)];
    const couplings = [couple('omega_p1_1', 'omega_p2_1')];
    const g = geometryOf(stages, couplings);
    expect(g.rotations.size).toBe(0);
    expect(sceneConnectorsOf(g, stages, couplings, new Set()).planetTubes).toEqual([]);
  });

  it('hides the rods and every sleeve that reaches a stage whose carrier is hidden', () => {
    const stages = [basicStage(1, 2), basicStage(2, 2), basicStage(3, 2)];
    const couplings = [
      couple('omega_b1', 'omega_b2'),
      couple('omega_b2', 'omega_b3'),
      couple('omega_p1_1', 'omega_p2_1'),
      couple('omega_b1', 'omega_a3'),
    ];
    const g = geometryOf(stages, couplings);
    const c = sceneConnectorsOf(g, stages, couplings, new Set(['carrier-2']));
    const opacity = (prefix: string) => c.rods.filter((r) => r.key.startsWith(prefix)).map((r) => r.opacity);
    expect(opacity('cc-1-2')).toEqual([0]);
    expect(opacity('cc-2-3')).toEqual([0]);
    expect(opacity('cr-1-3')).toEqual([1]);
    expect(c.planetTubes.map((t) => t.opacity)).toEqual([0, 0]);
    const byPlanet = sceneConnectorsOf(g, stages, couplings, new Set(['planet-2-1']));
    expect(byPlanet.planetTubes.map((t) => t.opacity)).toEqual([0, 0]);
    expect(byPlanet.rods.every((r) => r.opacity === 1)).toBe(true);
  });

  it('bulges a ring-ring tube over a larger ring between the two', () => {
    const stages = [basicStage(1, 1), stage(2, 30, [15], 60, 1), basicStage(3, 1)];
    const couplings = [couple('omega_a1', 'omega_a3')];
    const g = geometryOf(stages, couplings);
    const [tube] = sceneConnectorsOf(g, stages, couplings, new Set()).coaxialTubes;
    const ring2Outer = 0.6 * 60 * (1 + 2 / 60) + 6;
    const wall = 6;
    expect(tube.colour).toBe('#facc15');
    expect(tube.detourRadius).toBeCloseTo(Math.max(0.6 * 48 * (1 + 2 / 48) + 6 + 5.4, ring2Outer + 5.4 + wall));
    expect(tube.detourStartZ).toBe(g.stageZ[1]);
  });
});
