// Rods from a carrier's pegs to what it is coupled with: another carrier, a ring or a sun shaft.
// Each rod runs along the axis from the peg tip, bends out or in at a height between the stages and
// ends on the partner; where a stage stands in the way it bulges out around it.

import type { Coupling } from '../../core/train';
import { connectorsOfKind } from './couplingConnectors';
import type { PlanetPair } from './couplingPairs';
import {
  alignEpsOf,
  allFinite,
  angleAbout,
  at,
  carrierOrRingReach,
  carrierReach,
  clampBetween,
  distXY,
  finiteOr,
  indexCarrierPaths,
  indexStages,
  midpoint,
  nearestAnchor,
  nearestZBelow,
  pegFrontZ,
  ringBodyRadii,
  stageThickness,
  stagesBetween,
  tubeRadiiOf,
  valueForStage,
  type ByStage,
  type CarrierPaths,
  type Point3,
  type RingPath,
  type StageEntry,
  type SunPath,
  type TubeRadii,
} from './stageGeometry';
import { uniquePairs, uniqueStagePairs } from './uniquePairs';

export interface RodSegment {
  from: Point3;
  to: Point3;
}

export interface ConnectorRods {
  segments: RodSegment[];
  elbows: Point3[];
  pads: Point3[];
}

export interface CarrierCarrierConnector extends ConnectorRods {
  stageA: number;
  stageB: number;
}

export interface CarrierRingConnector extends ConnectorRods {
  armStage: number;
  ringStage: number;
}

export interface CarrierSunConnector extends ConnectorRods {
  armStage: number;
  sunStage: number;
}

export type CarrierConnector = CarrierCarrierConnector | CarrierRingConnector | CarrierSunConnector;

interface CarrierRodDimensions {
  couplings: readonly Coupling[];
  carrierPaths: readonly CarrierPaths[];
  plateThickness: number;
  gearThickness: number;
  stageGearThicknessByStage?: ByStage<number> | null;
  carrierZOffset: number;
  alignEps?: number;
}

export interface CarrierCarrierInput extends CarrierRodDimensions {
  minTargetRadius: number;
}

export interface CarrierRingInput extends CarrierRodDimensions {
  ringPaths: readonly RingPath[];
  ringThickness: number;
  pegRadius: number;
  minCarrierRadius: number;
  detourClearance?: number;
}

export interface CarrierSunInput extends CarrierRodDimensions {
  ringPaths: readonly RingPath[];
  sunPaths: readonly SunPath[];
  ringThickness: number;
  pegRadius: number;
  sunShaftBackLength: number;
  sunShaftBackLengthByStage?: ByStage<number> | null;
  sunShaftFrontLength: number;
  sunShaftFrontLengthByStage?: ByStage<number> | null;
  sunShaftOuterRadius?: number;
  sunShaftRadiiByStage?: ByStage<TubeRadii> | null;
  sunGearThickness: number;
  gearOuterByStage?: ByStage<number> | null;
  minCarrierRadius: number;
  detourClearance?: number;
}

const point = (p: { x: number; y: number }, z: number): Point3 => ({ x: p.x, y: p.y, z });

/** A rod through the listed points, with an elbow at every inner point. */
function polyline(points: readonly Point3[]): ConnectorRods {
  const segments: RodSegment[] = [];
  for (let i = 0; i + 1 < points.length; i++) segments.push({ from: points[i], to: points[i + 1] });
  return { segments, elbows: points.slice(1, -1), pads: [] };
}

/** From `from` at `start` to `to` at `end`, stepping across at `bend`; straight when one lies over the other. */
function doglegRod(
  from: { x: number; y: number },
  to: { x: number; y: number },
  start: number,
  bend: number,
  end: number,
  eps: number,
): ConnectorRods {
  if (distXY(to, from) <= eps) return polyline([point(from, start), point(from, end)]);
  return polyline([point(from, start), point(from, bend), point(to, bend), point(to, end)]);
}

interface PegRay {
  planet: Point3;
  /** The point at `radius` on the ray from the planet set's centre through the peg. */
  ray: (radius: number) => Point3;
}

/** Every planet peg of every set, in path order. */
function pegRays(paths: readonly (readonly Point3[])[]): PegRay[] {
  const out: PegRay[] = [];
  for (const path of paths) {
    for (let k = 1; k < path.length; k++) {
      const planet = path[k];
      const phi = angleAbout(path[0], planet);
      out.push({ planet, ray: (radius) => at(path[0], radius, phi, 0) });
    }
  }
  return out;
}

function append(into: ConnectorRods, rods: ConnectorRods): void {
  into.segments.push(...rods.segments);
  into.elbows.push(...rods.elbows);
  into.pads.push(...rods.pads);
}

function finiteRods(rods: ConnectorRods): boolean {
  const coords = (p: Point3) => [p.x, p.y, p.z];
  return (
    rods.segments.length > 0 &&
    rods.segments.every((s) => allFinite([...coords(s.from), ...coords(s.to)])) &&
    rods.elbows.every((p) => allFinite(coords(p))) &&
    rods.pads.every((p) => allFinite(coords(p)))
  );
}

function commonDimensions(input: CarrierRodDimensions) {
  const plate = finiteOr(input.plateThickness, 0);
  const offset = finiteOr(input.carrierZOffset, 0);
  const thickness = (stageId: number) =>
    stageThickness(stageId, input.gearThickness, input.stageGearThicknessByStage);
  return {
    eps: alignEpsOf(input.alignEps),
    plate,
    offset,
    thickness,
    pegFront: (c: CarrierPaths) => pegFrontZ(c.z, offset, plate, thickness(c.stageId)),
  };
}

/** Planets of `lower` coupled to planets of `upper`, each with its partners in coupling order. */
function planetPartners(planetPairs: readonly PlanetPair[], lower: number, upper: number): Map<number, number[]> {
  const partners = new Map<number, number[]>();
  const add = (mine: number, theirs: number) => {
    const list = partners.get(mine) ?? [];
    list.push(theirs);
    partners.set(mine, list);
  };
  for (const p of planetPairs) {
    if (p.stageA === lower && p.stageB === upper) add(p.planetA, p.planetB);
    else if (p.stageB === lower && p.stageA === upper) add(p.planetB, p.planetA);
  }
  return partners;
}

export function buildCarrierCarrierConnectors(input: CarrierCarrierInput): CarrierCarrierConnector[] {
  return connectorsOfKind(input.couplings, 'carrierCarrier', function* (carrierPairs, pairs) {
    const carriers = indexCarrierPaths(input.carrierPaths);
    const { eps, plate, offset, pegFront } = commonDimensions(input);
    const minTarget = finiteOr(input.minTargetRadius, 0);

    for (const [A, B] of uniqueStagePairs(carrierPairs, carriers)) {
      if (A.paths.length === 0 || B.paths.length === 0) continue;

      const partners = planetPartners(pairs.planetPlanet, A.stageId, B.stageId);
      const coupledPlanets = partners.size > 0;
      const joint = midpoint(B.z, nearestZBelow(carriers.values(), B.z, eps, A.z));
      const s = pegFront(A);
      const e = coupledPlanets ? pegFront(B) : B.z + offset - plate / 2;
      const bend = clampBetween(joint, s, e);

      const rods: ConnectorRods = { segments: [], elbows: [], pads: [] };
      A.paths.forEach((pathA, i) => {
        const pathB = B.paths[i % B.paths.length];
        const centreB = pathB[0];
        const reach = carrierReach([pathB]);
        if (!(reach > 1e-6)) return;
        const targetRadius = Math.max(reach, minTarget);
        for (let k = 1; k < pathA.length; k++) {
          const planet = pathA[k];
          const mine = partners.get(k);
          if (coupledPlanets && !mine) continue;
          let target: { x: number; y: number } | null = null;
          if (mine) {
            const q = mine[0];
            target = nearestAnchor(B.paths, planet, eps, q) ?? pathB[q] ?? null;
          } else {
            target = nearestAnchor(B.paths, planet, eps);
          }
          target ??= at(centreB, targetRadius, angleAbout(pathA[0], planet), 0);
          append(rods, doglegRod(planet, target, s, bend, e, eps));
          if (!coupledPlanets) rods.pads.push(point(target, e + plate / 2));
        }
      });
      if (finiteRods(rods)) yield { stageA: A.stageId, stageB: B.stageId, ...rods };
    }
  });
}

/** The detour around the stages between a carrier and its partner, or null when the rod runs clear. */
function detourAround(
  between: readonly StageEntry[],
  reachOf: (e: StageEntry) => number,
  rodRadius: number,
  clearance: number,
  eps: number,
): { radius: number; first: number; last: number } | null {
  if (between.length === 0) return null;
  let reach = 0;
  for (const e of between) reach = Math.max(reach, reachOf(e));
  const radius = Math.max(rodRadius, reach + clearance);
  if (!(radius > rodRadius + eps)) return null;
  return { radius, first: between[0].z, last: between[between.length - 1].z };
}

export function buildCarrierRingConnectors(input: CarrierRingInput): CarrierRingConnector[] {
  return connectorsOfKind(input.couplings, 'carrierRing', function* (carrierRingPairs) {
    const { carriers, rings, table } = indexStages({ carrierPaths: input.carrierPaths, ringPaths: input.ringPaths });
    const { eps, thickness, pegFront } = commonDimensions(input);
    const ringThickness = finiteOr(input.ringThickness, 0);
    const peg = finiteOr(input.pegRadius, 0);
    const minCarrier = finiteOr(input.minCarrierRadius, 0);
    const clearance = finiteOr(input.detourClearance, 0);
    const reachOf = (e: StageEntry) => carrierOrRingReach(e, minCarrier, ringThickness);

    for (const pair of uniquePairs(carrierRingPairs, (p) => `${p.arm}|${p.ring}`)) {
      const A = carriers.get(pair.arm);
      const N = rings.get(pair.ring);
      if (!A || !N) continue;
      const body = ringBodyRadii(N.pitchRadius, N.annulusZ, ringThickness);
      if (!body) continue;
      const rodRadius = Math.max(0, body.outer - peg);
      const between = stagesBetween(table, A.z, N.z, [A.stageId, N.stageId], eps);
      const detour = detourAround(between, reachOf, rodRadius, clearance, eps);
      const s = pegFront(A);
      const e = N.z >= A.z ? N.z : N.z + thickness(N.stageId);
      const bend = clampBetween(midpoint(A.z, N.z), s, e);

      const rods: ConnectorRods = { segments: [], elbows: [], pads: [] };
      for (const { planet, ray } of pegRays(A.paths)) {
        const target = ray(rodRadius);
        if (detour) {
          const outer = ray(detour.radius);
          const z1 = clampBetween(midpoint(A.z, detour.first), s, e);
          const z2 = clampBetween(midpoint(detour.last, N.z), s, e);
          append(
            rods,
            polyline([
              point(planet, s),
              point(planet, z1),
              point(outer, z1),
              point(outer, z2),
              point(target, z2),
              point(target, e),
            ]),
          );
        } else {
          append(rods, doglegRod(planet, target, s, bend, e, eps));
        }
      }
      if (finiteRods(rods)) yield { armStage: A.stageId, ringStage: N.stageId, ...rods };
    }
  });
}

export function buildCarrierSunConnectors(input: CarrierSunInput): CarrierSunConnector[] {
  return connectorsOfKind(input.couplings, 'carrierSun', function* (carrierSunPairs) {
    const { carriers, suns, table } = indexStages(input);
    const { eps, pegFront } = commonDimensions(input);
    const ringThickness = finiteOr(input.ringThickness, 0);
    const peg = finiteOr(input.pegRadius, 0);
    const minCarrier = finiteOr(input.minCarrierRadius, 0);
    const clearance = finiteOr(input.detourClearance, 0);
    const tip = Math.max(eps, peg);
    const shaftOuter = (stageId: number) =>
      tubeRadiiOf(valueForStage(input.sunShaftRadiiByStage, stageId))?.outer ??
      finiteOr(input.sunShaftOuterRadius, 2 * peg);
    const lengthOf = (byStage: ByStage<number> | null | undefined, stageId: number, fallback: number) =>
      Math.max(0, finiteOr(valueForStage(byStage, stageId), finiteOr(fallback, 0)));
    const reachOf = (e: StageEntry) =>
      Math.max(
        carrierOrRingReach(e, minCarrier, ringThickness),
        e.sun ? shaftOuter(e.stageId) : 0,
        finiteOr(valueForStage(input.gearOuterByStage, e.stageId), 0),
      );
    // Just inside the tail of the sun's back shaft, or the tip of its front shaft.
    const shaftEnd = (carrierZ: number, sun: SunPath) =>
      carrierZ <= sun.z
        ? sun.z - lengthOf(input.sunShaftBackLengthByStage, sun.stageId, input.sunShaftBackLength) + tip
        : sun.z +
          stageThickness(sun.stageId, input.sunGearThickness, input.stageGearThicknessByStage) +
          lengthOf(input.sunShaftFrontLengthByStage, sun.stageId, input.sunShaftFrontLength) -
          tip;

    // A carrier coupled to several suns bends first at the shaft end nearest its pegs.
    const preferredBend = new Map<number, number>();
    for (const pair of carrierSunPairs) {
      const A = carriers.get(pair.arm);
      const S = suns.get(pair.sun);
      if (!A || !S) continue;
      const end = shaftEnd(A.z, S);
      const current = preferredBend.get(A.stageId);
      const front = pegFront(A);
      if (current === undefined || Math.abs(end - front) < Math.abs(current - front)) preferredBend.set(A.stageId, end);
    }

    for (const pair of uniquePairs(carrierSunPairs, (p) => `${p.arm}|${p.sun}`)) {
      const A = carriers.get(pair.arm);
      const S = suns.get(pair.sun);
      if (!A || !S) continue;
      const shaftRadius = shaftOuter(S.stageId);
      if (!(shaftRadius > 0)) continue;
      const rodRadius = Math.max(eps, shaftRadius - peg);
      const between = stagesBetween(table, A.z, S.z, [A.stageId, S.stageId], eps);
      const detour = detourAround(between, reachOf, rodRadius, clearance, eps);
      const s = pegFront(A);
      const e = shaftEnd(A.z, S);
      let w = 0;
      if (detour) {
        w = clampBetween(midpoint(A.z, detour.first), s, e);
        const preferred = preferredBend.get(A.stageId);
        const towardsSun = S.z >= A.z ? 1 : -1;
        if (preferred !== undefined && (detour.first - preferred) * towardsSun > eps) {
          w = clampBetween(preferred, s, e);
        }
      }

      const rods: ConnectorRods = { segments: [], elbows: [], pads: [] };
      for (const { planet, ray } of pegRays(A.paths)) {
        const target = ray(rodRadius);
        if (detour) {
          const outer = ray(detour.radius);
          append(
            rods,
            polyline([point(planet, s), point(planet, w), point(outer, w), point(outer, e), point(target, e)]),
          );
        } else if (distXY(target, planet) <= eps) {
          append(rods, polyline([point(planet, s), point(planet, e)]));
        } else {
          append(rods, polyline([point(planet, s), point(planet, e), point(target, e)]));
        }
      }
      if (finiteRods(rods)) yield { armStage: A.stageId, sunStage: S.stageId, ...rods };
    }
  });
}
