// Small trains that exercise every kind of body the export makes: the outside-tool check and the
// benchmark write archives of them.

import type { ExportRequest } from './request';

const gear = { module: 1, pressureDeg: 20, width: 10, helixDeg: 0, ringThickness: 5, stageSpacing: 20, backlash: 0, undercut: true, backlashPlanetsOnly: false };

export const sampleTrains: Readonly<Record<string, ExportRequest>> = {
  'one-stage': {
    stages: [{ id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 3 }],
    couplings: [],
    gear,
  },
  'sun-to-carrier': {
    stages: [
      { id: 1, solarZ: 30, planetsZ: [15], annulusZ: 60, planetCopies: 3 },
      { id: 2, solarZ: 24, planetsZ: [18], annulusZ: 60, planetCopies: 4 },
    ],
    couplings: [{ a: 'omega_s1', b: 'omega_b2' }, { a: 'omega_a1', b: 'omega_a2' }],
    gear: { ...gear, helixDeg: 15, backlash: 0.1 },
  },
  'planet-bridges': {
    stages: [
      { id: 1, solarZ: 30, planetsZ: [15, 15], annulusZ: 78, planetCopies: 3 },
      { id: 2, solarZ: 30, planetsZ: [15, 15], annulusZ: 78, planetCopies: 3 },
    ],
    couplings: [{ a: 'omega_b1', b: 'omega_b2' }, { a: 'omega_p1_1', b: 'omega_p2_1' }],
    gear,
  },
  'four-stages': {
    stages: [
      { id: 1, solarZ: 33, planetsZ: [21], annulusZ: 75, planetCopies: 4 },
      { id: 2, solarZ: 30, planetsZ: [24], annulusZ: 78, planetCopies: 3 },
      { id: 3, solarZ: 36, planetsZ: [18], annulusZ: 72, planetCopies: 3 },
      { id: 4, solarZ: 27, planetsZ: [15, 15], annulusZ: 75, planetCopies: 3 },
    ],
    couplings: [
      { a: 'omega_s1', b: 'omega_s3' },
      { a: 'omega_b1', b: 'omega_a2' },
      { a: 'omega_s2', b: 'omega_a4' },
      { a: 'omega_b3', b: 'omega_b4' },
      { a: 'omega_a3', b: 'omega_s4' },
    ],
    gear: { ...gear, module: 1.5, helixDeg: -20 },
  },
  // A pins-only carrier over a chain of three planets: the pins beyond the coupled one reach the
  // carrier through the bridges, and the union of pins, bridges and rods leaves no facet of no area.
  'pin-chain': {
    stages: [
      { id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 3 },
      { id: 2, solarZ: 40, planetsZ: [20, 20, 20], annulusZ: 120, planetCopies: 3 },
    ],
    couplings: [{ a: 'omega_b1', b: 'omega_b2' }, { a: 'omega_p1_1', b: 'omega_p2_1' }],
    gear,
  },
  'pin-chain-ring': {
    stages: [
      { id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 3 },
      { id: 2, solarZ: 40, planetsZ: [20, 20, 20], annulusZ: 120, planetCopies: 3 },
    ],
    couplings: [{ a: 'omega_b1', b: 'omega_b2' }, { a: 'omega_p1_1', b: 'omega_p2_1' }, { a: 'omega_a1', b: 'omega_b2' }],
    gear,
  },
  // Every kind of coupling the export joins: sun-sun, ring-ring, carrier-carrier, planet-planet,
  // sun-ring, ring-carrier and sun-carrier.
  'every-coupling': {
    stages: [
      { id: 1, solarZ: 30, planetsZ: [21], annulusZ: 72, planetCopies: 3 },
      { id: 2, solarZ: 30, planetsZ: [24], annulusZ: 78, planetCopies: 3 },
      { id: 3, solarZ: 33, planetsZ: [21], annulusZ: 75, planetCopies: 3 },
      { id: 4, solarZ: 30, planetsZ: [24], annulusZ: 78, planetCopies: 3 },
    ],
    couplings: [
      { a: 'omega_s1', b: 'omega_s2' },
      { a: 'omega_a2', b: 'omega_a3' },
      { a: 'omega_b1', b: 'omega_b2' },
      // Planets are joined only on carriers that turn together, as a double planet is.
      { a: 'omega_p3_1', b: 'omega_p4_1' },
      { a: 'omega_b3', b: 'omega_b4' },
      { a: 'omega_s3', b: 'omega_a4' },
      { a: 'omega_a1', b: 'omega_b3' },
      { a: 'omega_s4', b: 'omega_b3' },
    ],
    gear: { ...gear, helixDeg: 12, backlash: 0.05 },
  },
};
