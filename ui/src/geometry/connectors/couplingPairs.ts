// Reads the couplings into one list per kind of connector. Kinds without a connector (a planet with a
// sun, a ring or a carrier) still drive the kinematics but are left out here.

import { parseVariableId, type Coupling, type ParsedVariableId } from '../../core/train';

export interface StagePair {
  a: number;
  b: number;
}

export interface CarrierRingPair {
  arm: number;
  ring: number;
}

export interface CarrierSunPair {
  arm: number;
  sun: number;
}

export interface SunRingPair {
  sun: number;
  ring: number;
}

export interface PlanetPair {
  stageA: number;
  planetA: number;
  stageB: number;
  planetB: number;
}

export interface CouplingPairs {
  carrierCarrier: StagePair[];
  ringRing: StagePair[];
  carrierRing: CarrierRingPair[];
  carrierSun: CarrierSunPair[];
  sunSun: StagePair[];
  sunRing: SunRingPair[];
  planetPlanet: PlanetPair[];
}

function member(id: unknown): ParsedVariableId | null {
  if (typeof id !== 'string') return null;
  const parsed = parseVariableId(id);
  if (!parsed || !Number.isFinite(parsed.stageId)) return null;
  if (parsed.kind === 'planet' && !(Number.isFinite(parsed.planet) && (parsed.planet ?? 0) > 0)) return null;
  return parsed;
}

/**
 * Pairs keep the coupling's order where the kinds are alike; mixed kinds are named by role. Only a
 * carrier with a sun may join two members of one stage (its rods reach the stage's own sun shaft).
 */
export function readCouplingPairs(couplings: readonly Coupling[] | null | undefined): CouplingPairs {
  const pairs: CouplingPairs = {
    carrierCarrier: [],
    ringRing: [],
    carrierRing: [],
    carrierSun: [],
    sunSun: [],
    sunRing: [],
    planetPlanet: [],
  };
  if (!Array.isArray(couplings)) return pairs;
  for (const coupling of couplings) {
    if (coupling === null || typeof coupling !== 'object') continue;
    const a = member(coupling.a);
    const b = member(coupling.b);
    if (!a || !b) continue;
    const sameStage = a.stageId === b.stageId;
    const kinds = `${a.kind}-${b.kind}`;
    const ofKind = (kind: ParsedVariableId['kind']) => (a.kind === kind ? a : b);
    switch (kinds) {
      case 'carrier-carrier':
        if (!sameStage) pairs.carrierCarrier.push({ a: a.stageId, b: b.stageId });
        break;
      case 'ring-ring':
        if (!sameStage) pairs.ringRing.push({ a: a.stageId, b: b.stageId });
        break;
      case 'sun-sun':
        if (!sameStage) pairs.sunSun.push({ a: a.stageId, b: b.stageId });
        break;
      case 'carrier-ring':
      case 'ring-carrier':
        if (!sameStage) pairs.carrierRing.push({ arm: ofKind('carrier').stageId, ring: ofKind('ring').stageId });
        break;
      case 'carrier-sun':
      case 'sun-carrier':
        pairs.carrierSun.push({ arm: ofKind('carrier').stageId, sun: ofKind('sun').stageId });
        break;
      case 'sun-ring':
      case 'ring-sun':
        if (!sameStage) pairs.sunRing.push({ sun: ofKind('sun').stageId, ring: ofKind('ring').stageId });
        break;
      case 'planet-planet':
        if (!sameStage) {
          pairs.planetPlanet.push({
            stageA: a.stageId,
            planetA: a.planet as number,
            stageB: b.stageId,
            planetB: b.planet as number,
          });
        }
        break;
      default:
        break;
    }
  }
  return pairs;
}

/** Key of an unordered pair of stages, for "are these two carriers coupled" tests. */
export function stagePairKey(a: number, b: number): string {
  return a <= b ? `${a}|${b}` : `${b}|${a}`;
}

export function carrierCoupledStages(pairs: CouplingPairs): Set<string> {
  return new Set(pairs.carrierCarrier.map((p) => stagePairKey(p.a, p.b)));
}
