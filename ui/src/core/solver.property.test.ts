import { describe, expect, it } from 'vitest';
import { exactRank, exactSystem, prng, type ExactSystem } from './exactKinematics';
import { buildKinematicModel } from './model';
import { solveKinematics } from './solver';
import {
  carrierVariableId,
  type Coupling,
  type KnownSpeed,
  planetVariableId,
  ringVariableId,
  type SpeedRatio,
  type Stage,
  stageNumberOfId,
  sunVariableId,
} from './train';

interface Train {
  stages: Stage[];
  speeds: KnownSpeed[];
  couplings: Coupling[];
  ratios: SpeedRatio[];
}

const STRAY_IDS = ['omega_s99', 'omega_p2_9', '__proto__', 'constructor', 'toString'];

// Integer teeth and speeds keep the system exact, so its rank can be computed without rounding.
function randomTrain(random: () => number): Train {
  const int = (lo: number, hi: number) => lo + Math.floor(random() * (hi - lo + 1));
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)];

  const stageCount = int(1, 6);
  const stageIds = Array.from({ length: 15 }, (_, k) => k + 1)
    .sort(() => random() - 0.5)
    .slice(0, stageCount);
  const stages: Stage[] = stageIds.map((id) => ({
    id,
    solarZ: random() < 0.8 ? int(6, 60) : null,
    planetsZ: Array.from({ length: int(1, 3) }, () => int(6, 40)),
    annulusZ: random() < 0.8 ? int(40, 140) : null,
  }));

  const members = stages.flatMap((s) => [
    ...(s.solarZ != null ? [sunVariableId(s.id)] : []),
    carrierVariableId(s.id),
    ...s.planetsZ.map((_, k) => planetVariableId(s.id, k + 1)),
    ...(s.annulusZ != null ? [ringVariableId(s.id)] : []),
  ]);
  const anyId = () => (random() < 0.08 ? pick(STRAY_IDS) : pick(members));

  // Each stage leaves two freedoms. Half the trains take conditions anywhere, near that count;
  // the others take two per stage, some of them through a coupling, so that many are solvable.
  const speeds: KnownSpeed[] = [];
  const couplings: Coupling[] = [];
  const speed = (id: string) => speeds.push({ var: id, value: int(-50, 50) });
  if (random() < 0.5) {
    const conditions = Math.max(0, 2 * stageCount + int(-2, 2));
    const couplingCount = int(0, Math.min(conditions, stageCount + 1));
    for (let k = 0; k < couplingCount; k++) couplings.push({ a: anyId(), b: anyId() });
    for (let k = couplingCount; k < conditions; k++) speed(anyId());
  } else {
    for (const s of stages) {
      const own = members.filter((id) => stageNumberOfId(id) === s.id);
      for (let k = 0; k < 2; k++) {
        const id = pick(own);
        if (random() < 0.3) couplings.push({ a: id, b: anyId() });
        else speed(id);
      }
    }
  }
  if (speeds.length > 0 && random() < 0.2) speeds.push({ ...pick(speeds) });
  if (random() < 0.1) speeds.push({ value: 5 });
  const ratios: SpeedRatio[] = Array.from({ length: int(0, 3) }, () =>
    random() < 0.8 ? { entrada: anyId(), saida: anyId() } : { entrada: anyId() },
  );
  return { stages, speeds, couplings, ratios };
}

function expectRowsHold(system: ExactSystem, velocities: Record<string, number>, seed: number): void {
  const x = system.unknowns.map((id) => velocities[id]);
  const size = Math.max(0, ...x.map(Math.abs));
  system.rows.forEach((row, r) => {
    let residual = -Number(system.rhs[r]);
    let scale = Math.abs(Number(system.rhs[r]));
    row.forEach((coefficient, k) => {
      if (coefficient === 0n) return;
      residual += Number(coefficient) * x[k];
      scale += Math.abs(Number(coefficient)) * size;
    });
    if (!(Math.abs(residual) <= 1e-9 * scale)) {
      throw new Error(`seed ${seed}: row ${r} misses by ${residual} at scale ${scale}`);
    }
  });
}

describe('solveKinematics on random trains', () => {
  it('solves exactly when the exact ranks allow it, and otherwise counts as the exact ranks do', () => {
    const seen = { solved: 0, under: 0, over: 0 };
    for (let seed = 1; seed <= 2000; seed++) {
      const train = randomTrain(prng(seed));
      const model = buildKinematicModel(train.stages, train.speeds, train.couplings, train.ratios);
      const system = exactSystem(model);
      const m = system.unknowns.length;
      const rankA = exactRank(system.rows);
      const rankAug = exactRank(system.rows.map((row, r) => [...row, system.rhs[r]]));
      const result = solveKinematics(model);
      const context = `seed ${seed}`;

      if (rankAug > rankA) {
        seen.over++;
        expect(result, context).toMatchObject({
          isOverdetermined: true,
          conflictingConstraints: Math.max(1, rankAug - rankA, system.rows.length - m),
          missingConstraints: 0,
        });
      } else if (rankA < m) {
        seen.under++;
        expect(result, context).toMatchObject({ isUnderdetermined: true, missingConstraints: m - rankA });
        expect(result.isOverdetermined, context).toBeUndefined();
      } else {
        seen.solved++;
        expect(result.isOverdetermined || result.isUnderdetermined, context).toBeFalsy();
        expect(Object.keys(result.velocities), context).toEqual(system.unknowns);
        expectRowsHold(system, result.velocities, seed);
        expect(result.ratios.map((r) => r.id), context).toEqual(model.ratios.map((r) => r.id));
        model.ratios.forEach((ratio, k) => {
          const num = system.unknowns.includes(ratio.num) ? result.velocities[ratio.num] : NaN;
          const den = system.unknowns.includes(ratio.den) ? result.velocities[ratio.den] : NaN;
          const want = Math.abs(den) < 1e-12 ? NaN : num / den;
          if (Number.isNaN(want)) expect(result.ratios[k].value, context).toBeNaN();
          else expect(result.ratios[k].value, context).toBe(want);
        });
      }
      if (result.isOverdetermined || result.isUnderdetermined) {
        expect(Object.keys(result.velocities), context).toEqual([]);
        expect(result.ratios, context).toEqual([]);
      }
    }
    // The generator must reach every verdict, or the property says little.
    expect(seen.solved).toBeGreaterThan(100);
    expect(seen.under).toBeGreaterThan(100);
    expect(seen.over).toBeGreaterThan(100);
  });
});
