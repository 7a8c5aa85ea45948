import { Box3 } from 'three';
import { describe, expect, it } from 'vitest';
import type { Coupling, Stage } from '../core/train';
import { buildExportBodies } from './bodies';
import { planExportBodies, type ExportBodyPlan } from './bodyPlan';
import { visibleVariableIds } from './editorRequest';
import type { ExportRequest } from './request';
import type { AnnulusSolid, CarrierSolid, GearSolid, LatheSolid } from './solidRecords';

const stage = (id: number, solarZ: number | null, planetsZ: number[], annulusZ: number | null, planetCopies = 1): Stage => ({
  id,
  solarZ,
  planetsZ,
  annulusZ,
  planetCopies,
});
const basic = (id: number, copies = 1) => stage(id, 40, [20], 80, copies);
const couple = (a: string, b: string): Coupling => ({ a, b });
const request = (stages: Stage[], couplings: Coupling[] = [], extra: Partial<ExportRequest> = {}): ExportRequest => ({
  stages,
  couplings,
  gear: { module: 1, width: 10 },
  ...extra,
});
const names = (r: ExportRequest) => planExportBodies(r)?.bodies.map((b) => b.name) ?? null;
const body = (r: ExportRequest, name: string) => planExportBodies(r)!.bodies.find((b) => b.name === name) as ExportBodyPlan;
const solidsOf = (b: ExportBodyPlan) => b.parts.flatMap((p) => p.solids);
const gearOf = (b: ExportBodyPlan) => solidsOf(b).find((s) => s.kind === 'gear' || s.kind === 'ring') as GearSolid;
const carrierOf = (b: ExportBodyPlan) => solidsOf(b).find((s) => s.kind === 'carrier') as CarrierSolid;

describe('export bodies: names and order', () => {
  it.each([
    ['one stage', request([basic(1)]), ['sun1', 'planet1_1', 'ring1', 'arm1']],
    [
      'two stages: every gear first, then the carriers',
      request([basic(1), stage(2, 30, [15, 15], 78)]),
      ['sun1', 'planet1_1', 'ring1', 'sun2', 'planet2_1', 'planet2_2', 'ring2', 'arm1', 'arm2'],
    ],
    [
      'a sun coupled to the next carrier makes one body',
      request([basic(1), basic(2)], [couple('omega_s1', 'omega_b2')]),
      ['coupled_arm2_sun1', 'planet1_1', 'ring1', 'sun2', 'planet2_1', 'ring2', 'arm1'],
    ],
    [
      'couplings in a chain make one body named in character order',
      request([basic(1), basic(2), basic(10)], [couple('omega_a1', 'omega_a2'), couple('omega_a2', 'omega_a10')]),
      ['sun1', 'planet1_1', 'coupled_ring1_ring10_ring2', 'sun2', 'planet2_1', 'sun10', 'planet10_1', 'arm1', 'arm2', 'arm10'],
    ],
    [
      'a hidden member leaves its coupled partner a body of its own',
      request([basic(1), basic(2)], [couple('omega_s1', 'omega_b2')], {
        visibleOmegaIds: ['omega_p1_1', 'omega_a1', 'omega_b1', 'omega_b2'],
      }),
      ['planet1_1', 'ring1', 'arm1', 'arm2'],
    ],
    ['a gear without teeth is not a part', request([stage(1, 0, [20], 80)]), ['planet1_1', 'ring1', 'arm1']],
  ])('%s', (_name, r, expected) => {
    expect(names(r)).toEqual(expected);
  });

  it.each([
    ['no stage', request([])],
    ['every member hidden', request([basic(1)], [], { visibleOmegaIds: [] })],
  ])('exports nothing with %s', (_name, r) => {
    expect(planExportBodies(r)).toBeNull();
    expect(buildExportBodies(r)).toBeNull();
  });
});

describe('export bodies: what each body holds', () => {
  it('gives a sun of 40 teeth at module 1 a pitch radius of 20 mm and the gear width in millimetres', () => {
    const sun = buildExportBodies(request([basic(1)], [], { gear: { module: 1, width: 8 } }))![0];
    const box = new Box3().setFromObject(sun.group);
    // Pitch 20 + addendum 1; the tip is a chord between two outline points, so a hair inside.
    expect(box.max.x).toBeGreaterThan(20.99);
    expect(box.max.x).toBeLessThanOrEqual(21 + 1e-9);
    expect(box.max.z).toBeCloseTo(8, 6);
    expect(box.min.z).toBeCloseTo(-10 / 1.2, 6); // the back shaft, 10 export units
  });

  it('puts the sun, its shafts, the carrier and the rods of a sun-carrier coupling in one body', () => {
    const b = body(request([basic(1), basic(2)], [couple('omega_s1', 'omega_b2')]), 'coupled_arm2_sun1');
    expect(b.parts.map((p) => p.id)).toEqual(['omega_s1', 'omega_b2']);
    expect(b.connectors.some((s) => s.kind === 'rod')).toBe(true);
    const hidden = body(
      request([basic(1), basic(2)], [couple('omega_s1', 'omega_b2')], { visibleOmegaIds: ['omega_b2'] }),
      'arm2',
    );
    expect(hidden.connectors).toEqual([]);
  });

  it('exports one planet per chain position but a pin and boss for every set on the carrier', () => {
    const r = request([basic(1, 3)]);
    expect(names(r)).toEqual(['sun1', 'planet1_1', 'ring1', 'arm1']);
    const plan = carrierOf(body(r, 'arm1')).plan!;
    expect(plan.solids.filter((s) => s.kind === 'axialCylinder')).toHaveLength(6);
  });

  it('leaves the carrier of a stage without planets empty', () => {
    expect(carrierOf(body(request([stage(1, 40, [], 80)]), 'arm1')).plan).toBeNull();
  });

  it('draws a whole number of teeth for a count that is not whole, scaled to the layout radius', () => {
    const planet = gearOf(body(request([stage(1, 40, [20.4], 80)]), 'planet1_1'));
    expect(planet.teeth).toBe(20);
    expect(planet.scaleXY).toBeCloseTo((0.6 * 20.4) / 12, 12);
  });

  it('turns the helix of meshing gears opposite ways, the ring with its planet', () => {
    const r = request([basic(1)], [], { gear: { helixDeg: 20 } });
    const psi = (20 * Math.PI) / 180;
    const helix = (name: string) => gearOf(body(r, name)).helixAngle;
    expect([helix('sun1'), helix('planet1_1'), helix('ring1')].map((v) => v / psi)).toEqual([1, -1, -1]);
  });

  it('gives a sun coupled to an earlier ring its wide back shaft, where the ring connector ends', () => {
    const b = body(request([basic(1), basic(2)], [couple('omega_s2', 'omega_a1')]), 'coupled_ring1_sun2');
    const lathe = b.connectors.find((s) => s.kind === 'lathe') as LatheSolid;
    const sun = b.parts.find((p) => p.id === 'omega_s2')!;
    const back = sun.solids.find((s) => s.kind === 'annulus') as AnnulusSolid;
    // Sun 2 stands at 36 export units; its back shaft is 5 long and half the sun's pitch radius wide.
    expect(back).toMatchObject({ z0: 36 - 5, depth: 5, outer: 12, inner: 9.5 });
    expect(lathe.connector.zEnd).toBeCloseTo(back.z0, 9);
    expect([lathe.connector.rInnerB, lathe.connector.rOuterB]).toEqual([back.inner, back.outer]);
  });

  it('makes the upper carrier of coupled planets pins only, with front bridges on every set', () => {
    const r = request([stage(1, 30, [15, 15], 78, 3), stage(2, 30, [15, 15], 78, 3)], [
      couple('omega_b1', 'omega_b2'),
      couple('omega_p1_1', 'omega_p2_1'),
    ]);
    const arms = body(r, 'coupled_arm1_arm2');
    const [lower, upper] = arms.parts.map((p) => (p.solids[0] as CarrierSolid).plan!);
    expect(lower.solids.some((s) => s.kind === 'box')).toBe(true);
    expect(upper.solids.some((s) => s.kind === 'box' || s.kind === 'annulus')).toBe(false);
    expect(upper.solids.filter((s) => s.kind === 'rod')).toHaveLength(3 * 3);
    const planets = body(r, 'coupled_planet1_1_planet2_1');
    expect(planets.connectors.map((s) => s.kind)).toEqual(['annulus']); // the sleeve of set 0 only
  });
});

describe('visibleVariableIds', () => {
  it('leaves out every member of a hidden stage and each hidden part', () => {
    const stages = [basic(1), stage(2, 30, [15, 15], 78)];
    expect(visibleVariableIds(stages, new Set(['stage-2', 'planet-1-1']))).toEqual(['omega_s1', 'omega_a1', 'omega_b1']);
  });
});
