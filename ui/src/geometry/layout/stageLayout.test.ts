import { describe, expect, it } from 'vitest';
import { maxPlanetCopies } from '../../core/layout';
import { buildCarrierPaths, buildStageLayout, rotateStageLayout, stageBaseZ } from './stageLayout';
import { basicStage, stage } from '../../sceneLogic/testScene';

describe('buildStageLayout', () => {
  it('lists the sun, the base chain, the copies set by set and the ring, scaled by the module', () => {
    const layout = buildStageLayout(stage(2, 20, [10, 8], 60, 2), 5, 'k', 2);
    expect(layout.items.map((i) => i.id)).toEqual([
      'sun-2',
      'omega_p2_1-base',
      'omega_p2_2-base',
      'omega_p2_1-copy-1',
      'omega_p2_2-copy-1',
      'ring-2',
    ]);
    expect(layout.items[0].r).toBeCloseTo(0.6 * 20 * 2);
    expect(layout.items[5].r).toBeCloseTo(0.6 * 60 * 2);
    expect(layout.items[1].pos[2]).toBe(5);
    expect(layout.items[1].r).toBeCloseTo(0.6 * 10 * 2);
    expect(layout.items.every((i) => i.label === '')).toBe(true);
    expect(layout.items[3].omegaId).toBe('omega_p2_1');
    // A copy is its base planet turned by the copy angle.
    const a = layout.phases.copyAngles[1];
    const [x, y] = layout.positions[0];
    expect(layout.items[3].pos[0]).toBeCloseTo(x * Math.cos(a) - y * Math.sin(a));
    expect(layout.items[3].pos[1]).toBeCloseTo(x * Math.sin(a) + y * Math.cos(a));
  });

  it('draws no more planet sets than fit around the sun, and at least one', () => {
    const s = stage(1, 12, [30], 72, 50);
    const layout = buildStageLayout(s, 0, '', 1);
    expect(layout.copies).toBe(maxPlanetCopies(s));
    expect(layout.items.filter((i) => i.kind === 'planet')).toHaveLength(layout.copies);
    expect(buildStageLayout({ ...s, planetCopies: 0 }, 0, '', 1).copies).toBe(1);
  });

  it('takes module 1 when the module is not a positive number, and leaves out a missing ring', () => {
    for (const m of [0, -2, Number.NaN]) {
      expect(buildStageLayout(basicStage(), 0, '', m).items[0].r).toBeCloseTo(14.4);
    }
    expect(buildStageLayout(stage(1, 24, [12], null), 0, '', 1).items.some((i) => i.kind === 'ring')).toBe(false);
  });

  it('changes its signature with the tooth counts, the copies and the topology key', () => {
    const base = buildStageLayout(basicStage(), 0, 'a', 1).signature;
    expect(buildStageLayout(basicStage(), 0, 'b', 1).signature).not.toBe(base);
    expect(buildStageLayout(basicStage(1, 2), 0, 'a', 1).signature).not.toBe(base);
    expect(buildStageLayout(stage(1, 24, [13], 48, 3), 0, 'a', 1).signature).not.toBe(base);
    expect(buildStageLayout(basicStage(), 0, 'a', 1).signature).toBe(base);
  });
});

describe('rotateStageLayout', () => {
  it('turns centres and phases but keeps the copy angles, and ignores tiny or bad angles', () => {
    const layout = buildStageLayout(basicStage(), 0, '', 1);
    expect(rotateStageLayout(layout, 1e-7)).toBe(layout);
    expect(rotateStageLayout(layout, Number.NaN)).toBe(layout);
    const turned = rotateStageLayout(layout, Math.PI / 2);
    const [x, y] = layout.positions[0];
    expect(turned.positions[0][0]).toBeCloseTo(-y);
    expect(turned.positions[0][1]).toBeCloseTo(x);
    expect(turned.phases.copyAngles).toEqual(layout.phases.copyAngles);
    for (const [key, phase] of Object.entries(layout.phases.gearPhaseMap)) {
      const moved = turned.phases.gearPhaseMap[key];
      expect(moved).toBeGreaterThanOrEqual(0);
      expect(moved).toBeLessThan(2 * Math.PI);
      expect(Math.cos(moved)).toBeCloseTo(Math.cos(phase + Math.PI / 2));
    }
    expect(turned.signature).not.toBe(layout.signature);
  });
});

describe('carrier paths and stage heights', () => {
  it('gives one path per planet set, starting at the centre, at the stage z', () => {
    const stages = [basicStage(1, 3), stage(2, 24, [12], 48, 1)];
    const layouts = new Map(stages.map((s) => [s.id, buildStageLayout(s, 0, '', 1)]));
    const paths = buildCarrierPaths(stages, layouts, [0, 36]);
    expect(paths.map((p) => p.paths.length)).toEqual([3, 1]);
    expect(paths[1].paths[0][0]).toEqual({ x: 0, y: 0, z: 36 });
    expect(paths[0].paths[1][1].x).toBeCloseTo(layouts.get(1)!.positions[0][0] * Math.cos((2 * Math.PI) / 3));
  });

  it('stacks each stage by the thickness and gap of the one before; the last gap is unused', () => {
    expect(stageBaseZ([{ thickness: 12, gap: 24 }, { thickness: 6, gap: 1 }, { thickness: 3, gap: 99 }])).toEqual([0, 36, 43]);
    expect(stageBaseZ([])).toEqual([]);
  });
});
