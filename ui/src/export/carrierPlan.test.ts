import { describe, expect, it } from 'vitest';
import { planExportCarrier } from './carrierPlan';
import { latheConnectorProfile } from './latheProfile';

const path = (z: number, ...planets: [number, number][]) => [{ x: 0, y: 0, z }, ...planets.map(([x, y]) => ({ x, y, z }))];

describe('planExportCarrier', () => {
  it('gives nothing for a stage without planets', () => {
    expect(planExportCarrier({ paths: [path(0)], extrudeDepth: 12, holeRadius: 6, coreOuterRadius: 7.8 })).toBeNull();
  });

  it('builds a hub, one band per orbit, and a bar, boss and pin per planet of every set', () => {
    const plan = planExportCarrier({
      paths: [path(0, [36, 0]), path(0, [-36, 0])],
      extrudeDepth: 12,
      holeRadius: 6,
      coreOuterRadius: 7.8,
    })!;
    expect(plan.zOffset).toBeCloseTo(-3.6, 12);
    const kinds = plan.solids.map((s) => s.kind);
    expect(kinds).toEqual(['annulus', 'annulus', 'box', 'axialCylinder', 'axialCylinder', 'box', 'axialCylinder', 'axialCylinder']);
    const [hub, band, bar] = plan.solids;
    expect(hub).toMatchObject({ outer: 7.8, inner: 6, depth: 6, z0: -3 });
    expect(band).toMatchObject({ outer: 36.81 });
    expect((band as { inner: number }).inner).toBeCloseTo(32.61, 9);
    // The bar starts between hub and hole and runs 2.025 past the planet.
    expect((bar as { width: number }).width).toBeCloseTo(4.2, 12);
    expect((bar as { length: number }).length).toBeCloseTo(36 - 6.9 + 2.025, 9);
    const pin = plan.solids[4] as { centre: { z: number }; height: number; radius: number };
    expect(pin.radius).toBeCloseTo(2.4, 12);
    expect(pin.height).toBeCloseTo(18, 12);
    expect(pin.centre.z).toBeCloseTo(9, 12);
  });

  it('for pins only, draws the front bridges on every set', () => {
    const plan = planExportCarrier({
      paths: [path(0, [20, 0], [30, 10]), path(0, [-20, 0], [-30, -10])],
      extrudeDepth: 12,
      holeRadius: 6,
      coreOuterRadius: 7.8,
      pinsOnly: true,
      frontBridgePairs: [[1, 2]],
    })!;
    const count = (kind: string) => plan.solids.filter((s) => s.kind === kind).length;
    expect([count('axialCylinder'), count('rod'), count('sphere'), count('annulus'), count('box')]).toEqual([4, 6, 4, 0, 0]);
    const lift = plan.solids.find((s) => s.kind === 'sphere') as { centre: { z: number } };
    expect(lift.centre.z).toBeCloseTo(6 + 12 + 6 + 2.4, 12);
  });
});

describe('latheConnectorProfile', () => {
  const plain = { zStart: 0, zEnd: 20, bendZ: 10, rInnerA: 10, rOuterA: 13, rInnerB: 10, rOuterB: 13 };

  it('is a plain tube when both ends have the same radii', () => {
    const profile = latheConnectorProfile(plain);
    expect(new Set(profile.map((p) => p.x))).toEqual(new Set([13, 10]));
    expect(profile.length).toBe(2 * 25 + 1);
  });

  it('blends from end A to end B around the bend and bulges out over a detour', () => {
    const wide = latheConnectorProfile({ ...plain, rInnerB: 20, rOuterB: 23 });
    const outer = wide.slice(0, 25);
    expect(outer[0].x).toBe(13);
    expect(outer[24].x).toBe(23);
    expect(outer.every((p, i) => i === 0 || p.x >= outer[i - 1].x)).toBe(true);
    const detour = latheConnectorProfile({ ...plain, detourRadius: 30, detourStartZ: 8, detourEndZ: 12 });
    const top = detour.slice(0, 25).filter((p) => p.y >= 8 && p.y <= 12);
    expect(top.every((p) => p.x === 30)).toBe(true);
  });

  it('gives nothing for a connector without length or wall', () => {
    expect(latheConnectorProfile({ ...plain, zEnd: 0 })).toEqual([]);
    expect(latheConnectorProfile({ ...plain, rInnerA: 13, rInnerB: 13 })).toEqual([]);
  });
});
