import { describe, expect, it } from 'vitest';
import { computePlanetLayout } from './layout';
import { computeMeshPhases, wrapAngle } from './phasing';

// Phases of a stage laid out as the view and the export lay it out.
function phasesOf(solarZ: number | null, planetsZ: number[], annulusZ: number | null, copies: number) {
  const layout = computePlanetLayout({ solarZ, planetsZ, annulusZ });
  return computeMeshPhases({
    stageId: 1,
    solarZ,
    annulusZ: layout.ringUsable ? annulusZ : null,
    planetsZ,
    copies,
    positions: layout.positions,
  });
}

const degrees = (angles: number[]) => angles.map((a) => +((a * 180) / Math.PI).toFixed(2));
const TAU = 2 * Math.PI;

describe('computeMeshPhases', () => {
  it('rounds the set angles to the steps the tooth counts allow', () => {
    const cases: [number | null, number[], number | null, number, number[]][] = [
      [40, [20], 80, 3, [0, 120, 240]],
      [24, [12], 48, 5, [0, 70, 145, 215, 290]],
      [24, [12, 12], 70, 3, [0, 117.39, 242.61]],
      [null, [12, 12], 60, 3, [0, 120, 240]],
      [24, [12], null, 4, [0, 90, 180, 270]],
      [24, [12], 48, 1, [0]],
      [24, [12], 48, 2.5, [0, 120, 240]],
      [24, [12], 48, 0, [0]],
    ];
    for (const [sun, planets, ring, copies, angles] of cases) {
      expect(degrees(phasesOf(sun, planets, ring, copies).copyAngles), `${sun} ${planets} ${ring} x${copies}`).toEqual(angles);
    }
  });

  it('phases the gears so every set meshes half a tooth apart', () => {
    const p = phasesOf(40, [20], 80, 3);
    for (let c = 0; c < 3; c++) expect(p.gearPhaseMap[`omega_p1_1#copy${c}`]).toBeCloseTo(Math.PI / 20, 12);
    expect(p.ringPhase).toBeCloseTo(Math.PI / 80, 12);
    expect(p.gearPhaseMap.omega_a1).toBe(p.ringPhase);
    expect(p.sunPhase).toBe(0);
    expect(p.gearPhaseMap.omega_s1).toBe(0);
    expect(Object.keys(p.gearPhaseMap)).toEqual(['omega_p1_1#copy0', 'omega_p1_1#copy1', 'omega_p1_1#copy2', 'omega_s1', 'omega_a1']);
  });

  it('phases a chain without a sun from the ring inward', () => {
    const p = phasesOf(null, [12, 12], 60, 3);
    expect(p.ringPhase).toBeCloseTo(0, 12);
    expect(p.sunPhase).toBeUndefined();
    const outer = [0, 1, 2].map((c) => p.gearPhaseMap[`omega_p1_2#copy${c}`]);
    const inner = [0, 1, 2].map((c) => p.gearPhaseMap[`omega_p1_1#copy${c}`]);
    [0, (4 * Math.PI) / 3, (2 * Math.PI) / 3].forEach((want, c) => expect(wrapAngle(outer[c] - want + 1e-9)).toBeCloseTo(1e-9, 9));
    for (const phase of inner) expect(phase).toBeCloseTo(Math.PI / 12, 9);
  });

  it('leaves the ring out when none is given', () => {
    const p = phasesOf(24, [12], null, 2);
    expect(p.ringPhase).toBeUndefined();
    expect('omega_a1' in p.gearPhaseMap).toBe(false);
  });

  it('keeps every angle in [0, 2pi) and every value finite, whatever the counts', () => {
    const odd = [NaN, Infinity, -Infinity, -12, 12.5, 1e300];
    for (const bad of odd) {
      for (const input of [
        { stageId: 2, solarZ: bad, annulusZ: 80, planetsZ: [20], copies: 3, positions: [[36, 0]] as [number, number][] },
        { stageId: 2, solarZ: 40, annulusZ: bad, planetsZ: [20, bad], copies: bad, positions: [[36, 0], [bad, 5]] as [number, number][] },
        { stageId: 2, solarZ: 40, annulusZ: 80, planetsZ: [bad], copies: 2, positions: null },
      ]) {
        const p = computeMeshPhases(input);
        for (const v of [...p.copyAngles, ...Object.values(p.gearPhaseMap)]) {
          expect(Number.isFinite(v) && v >= 0 && v < TAU, `${bad} ${v}`).toBe(true);
        }
      }
    }
  });

  it('holds a stray number of sets to the sets that fit the chain', () => {
    const p = computeMeshPhases({ stageId: 1, solarZ: 40, annulusZ: 80, planetsZ: [20], copies: 1e12, positions: [[36, 0]] });
    expect(p.copyAngles).toHaveLength(8);
    expect(Object.keys(p.gearPhaseMap)).toHaveLength(10);
  });
});
