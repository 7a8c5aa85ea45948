import { describe, expect, it } from 'vitest';
import type { Coupling } from '../../core/train';
import { buildCarrierCarrierConnectors } from './carrierConnectors';
import { buildPlanetPlanetConnectors } from './planetConnectors';
import { coupledStageRotations } from './stageRotations';
import type { CarrierPaths } from './stageGeometry';
import { GEAR, carrier, couple, stageZ, turnCarrier } from './testTrain';

const angleOfPlanet = (c: CarrierPaths, k: number, set = 0) => Math.atan2(c.paths[set][k].y, c.paths[set][k].x);
const sameAngle = (a: number, b: number) => Math.abs(Math.atan2(Math.sin(a - b), Math.cos(a - b))) < 1e-9;

/** Stages at consecutive z, each laid out with its first planet at the given angle, radius 36, 3 sets. */
function chain(ids: number[], startAngles: number[]): CarrierPaths[] {
  return ids.map((id, i) => carrier(id, stageZ(i), [[36, startAngles[i]], [60, startAngles[i] + 0.4]], 3));
}

/** Carrier and planet-1 couplings between neighbours along z, listed upper stage first and last pair first. */
function chainCouplings(ids: number[]): Coupling[] {
  const out: Coupling[] = [];
  for (let i = ids.length - 1; i > 0; i--) {
    out.push(couple(`omega_b${ids[i]}`, `omega_b${ids[i - 1]}`));
    out.push(couple(`omega_p${ids[i]}_1`, `omega_p${ids[i - 1]}_1`));
  }
  return out;
}

function turnAll(paths: CarrierPaths[], angles: Map<number, number>): CarrierPaths[] {
  return paths.map((c) => turnCarrier(c, angles.get(c.stageId) ?? 0));
}

describe('coupledStageRotations', () => {
  it('turns the upper of two carrier-coupled stages so that its coupled planet lies over the lower one', () => {
    const paths = [carrier(1, 0, [[36, 0]]), carrier(2, 36, [[36, 0.9]])];
    const angles = coupledStageRotations({
      couplings: [couple('omega_b1', 'omega_b2'), couple('omega_p2_1', 'omega_p1_1')],
      carrierPaths: paths,
    });
    expect([...angles.keys()]).toEqual([2]);
    expect(sameAngle(angles.get(2) ?? NaN, -0.9)).toBe(true);
  });

  it('passes the turn along chains of three and four coupled stages, whatever the ids and the coupling order', () => {
    const cases: [number[], number[]][] = [
      [
        [1, 2, 3],
        [0.3, 1.1, -0.7],
      ],
      [
        [1, 2, 3, 4],
        [0.3, 1.1, -0.7, 2.5],
      ],
      [
        [4, 1, 3, 2],
        [-2.9, 0.2, 3.0, -1.4],
      ],
    ];
    for (const [ids, start] of cases) {
      const unturned = chain(ids, start);
      const couplings = chainCouplings(ids);
      const angles = coupledStageRotations({ couplings, carrierPaths: unturned });
      const turned = turnAll(unturned, angles);
      for (const stage of turned) {
        expect(sameAngle(angleOfPlanet(stage, 1), start[0]), `stage ${stage.stageId} of ${ids}`).toBe(true);
      }

      // Every sleeve then stands on both of its planets, in every planet set.
      const tubes = buildPlanetPlanetConnectors({ couplings, carrierPaths: turned, gearThickness: GEAR });
      expect(tubes).toHaveLength(3 * (ids.length - 1));
      const byId = new Map(turned.map((c) => [c.stageId, c]));
      for (const tube of tubes) {
        const upper = byId.get(tube.stageB)?.paths[tube.copy][tube.planetB];
        expect(Math.hypot((upper?.x ?? NaN) - tube.x, (upper?.y ?? NaN) - tube.y)).toBeLessThan(1e-9);
      }

      // And the carrier rods meet the upper pegs straight, with no pads.
      const rods = buildCarrierCarrierConnectors({
        couplings,
        carrierPaths: turned,
        plateThickness: 7.2,
        gearThickness: GEAR,
        carrierZOffset: -4.32,
        minTargetRadius: 7.8,
      });
      expect(rods).toHaveLength(ids.length - 1);
      for (const r of rods) {
        expect(r.pads).toEqual([]);
        expect(r.segments).toHaveLength(3);
        for (const s of r.segments) expect(Math.hypot(s.from.x - s.to.x, s.from.y - s.to.y)).toBeLessThan(1e-9);
      }
    }
  });

  it('gives no angle without a carrier coupling, for planets at different radii, or for planets the stage lacks', () => {
    const lower = carrier(1, 0, [[36, 0], [60, 0.4]]);
    const cases: [string, CarrierPaths, Coupling[]][] = [
      ['carriers not coupled', carrier(2, 36, [[36, 1]]), [couple('omega_p1_1', 'omega_p2_1')]],
      ['radii differ', carrier(2, 36, [[21.6, 1]]), [couple('omega_b1', 'omega_b2'), couple('omega_p1_1', 'omega_p2_1')]],
      ['no such planet', carrier(2, 36, [[36, 1]]), [couple('omega_b1', 'omega_b2'), couple('omega_p1_3', 'omega_p2_1')]],
      ['stage without paths', carrier(3, 36, [[36, 1]]), [couple('omega_b1', 'omega_b2'), couple('omega_p1_1', 'omega_p2_1')]],
    ];
    for (const [label, upper, couplings] of cases) {
      expect(coupledStageRotations({ couplings, carrierPaths: [lower, upper] }).size, label).toBe(0);
      expect(buildPlanetPlanetConnectors({ couplings, carrierPaths: [lower, upper], gearThickness: GEAR }), label).toEqual([]);
    }
  });

  it('lines up a second planet of the lower stage with the first of the upper one', () => {
    const paths = [carrier(1, 0, [[36, 0], [60, 0.4]]), carrier(2, 36, [[60, 2]])];
    const couplings = [couple('omega_b2', 'omega_b1'), couple('omega_p1_2', 'omega_p2_1')];
    const angles = coupledStageRotations({ couplings, carrierPaths: paths });
    expect(sameAngle(angleOfPlanet(turnAll(paths, angles)[1], 1), 0.4)).toBe(true);
  });
});

describe('buildPlanetPlanetConnectors', () => {
  it('joins the lower planet front face to the upper planet back face once per planet set both stages have', () => {
    const paths = [carrier(1, 0, [[36, 0]], 3), carrier(2, 36, [[36, 0]], 2)];
    const couplings = [couple('omega_b1', 'omega_b2'), couple('omega_p2_1', 'omega_p1_1'), couple('omega_p1_1', 'omega_p2_1')];
    const tubes = buildPlanetPlanetConnectors({
      couplings,
      carrierPaths: paths,
      gearThickness: GEAR,
      stageGearThicknessByStage: new Map([[1, 6]]),
    });
    expect(tubes.map((t) => [t.stageA, t.planetA, t.stageB, t.planetB, t.copy, t.zStart, t.zEnd])).toEqual([
      [1, 1, 2, 1, 0, 6, 36],
      [1, 1, 2, 1, 1, 6, 36],
    ]);
    // Set 1: 120 degrees on stage 1 but 180 on stage 2, so the sleeve stands at the lower planet.
    expect(tubes[1].x).toBeCloseTo(36 * Math.cos((2 * Math.PI) / 3), 9);
    expect(tubes[0]).toMatchObject({ x: 36, y: 0 });
  });

  it('gives nothing when the stages touch or overlap along z', () => {
    const couplings = [couple('omega_b1', 'omega_b2'), couple('omega_p1_1', 'omega_p2_1')];
    const paths = [carrier(1, 0, [[36, 0]]), carrier(2, GEAR, [[36, 0]])];
    expect(buildPlanetPlanetConnectors({ couplings, carrierPaths: paths, gearThickness: GEAR })).toEqual([]);
  });
});
