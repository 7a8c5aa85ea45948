import { describe, expect, it } from 'vitest';
import { exactFaults, prng } from './exactKinematics';
import { buildKinematicModel } from './model';
import { solveKinematics } from './solver';
import { carrierVariableId, planetVariableId, ringVariableId, sunVariableId, type Coupling, type KnownSpeed, type Stage } from './train';

interface Train {
  stages: Stage[];
  speeds: KnownSpeed[];
  couplings: Coupling[];
  ratios: { entrada: string; saida: string }[];
}

// Teeth 6 to 400, one to four stages of one to three planets. Each stage takes two conditions on two
// of its own members: known speeds, whole or with one decimal, or a coupling to a member of an
// earlier stage, as compound trains are built. Now and then a random coupling or speed is added or
// one is left out, for trains that are not solved.
function randomTrain(random: () => number): Train {
  const int = (lo: number, hi: number) => lo + Math.floor(random() * (hi - lo + 1));
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)];
  const teeth = () => int(6, 400);
  const stages: Stage[] = Array.from({ length: int(1, 4) }, (_, k) => ({
    id: k + 1,
    solarZ: random() < 0.85 ? teeth() : null,
    planetsZ: Array.from({ length: int(1, 3) }, teeth),
    annulusZ: random() < 0.85 ? teeth() : null,
  }));
  const membersOf = (s: Stage) => [
    ...(s.solarZ !== null ? [sunVariableId(s.id)] : []),
    carrierVariableId(s.id),
    ...s.planetsZ.map((_, k) => planetVariableId(s.id, k + 1)),
    ...(s.annulusZ !== null ? [ringVariableId(s.id)] : []),
  ];
  const members = stages.flatMap(membersOf);
  const speed = () => (random() < 0.5 ? int(-300, 300) : int(-3000, 3000) / 10);
  const speeds: KnownSpeed[] = [];
  const couplings: Coupling[] = [];
  stages.forEach((s, i) => {
    const own = membersOf(s);
    const first = pick(own);
    const second = pick(own.filter((id) => id !== first));
    speeds.push({ var: first, value: speed() });
    if (i > 0 && random() < 0.4) couplings.push({ a: second, b: pick(stages.slice(0, i).flatMap(membersOf)) });
    else speeds.push({ var: second, value: speed() });
  });
  const roll = random();
  if (roll < 0.07) speeds.splice(int(0, speeds.length - 1), 1);
  else if (roll < 0.14) speeds.push({ var: pick(members), value: speed() });
  else if (roll < 0.2) couplings.push({ a: pick(members), b: pick(members) });
  const ratios = Array.from({ length: int(1, 3) }, () => ({ entrada: pick(members), saida: pick(members) }));
  return { stages, speeds, couplings, ratios };
}

describe('solveKinematics against exact rational arithmetic', () => {
  it('answers every random train as the exact equations do, to the last shown digit', () => {
    const faults: string[] = [];
    const seen = { solved: 0, other: 0 };
    for (let seed = 1; seed <= 3000; seed++) {
      const train = randomTrain(prng(seed));
      const model = buildKinematicModel(train.stages, train.speeds, train.couplings, train.ratios);
      const result = solveKinematics(model);
      if (result.isOverdetermined || result.isUnderdetermined) seen.other++;
      else seen.solved++;
      faults.push(...exactFaults(model, result, `seed ${seed}`));
    }
    expect(faults.slice(0, 20)).toEqual([]);
    // Most trains must be solved, or the comparison of numbers says little.
    expect(seen.solved).toBeGreaterThan(2000);
    expect(seen.other).toBeGreaterThan(100);
  });

  it.each([
    { name: 'a ratio of 3/2 from 40/20/80 with the sun held', stages: [{ id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80 }], speeds: [['omega_s1', 0], ['omega_a1', 10]] as const },
    { name: 'a stepped chain with one-decimal speeds', stages: [{ id: 1, solarZ: 31, planetsZ: [17, 23], annulusZ: 97 }], speeds: [['omega_s1', 0.3], ['omega_a1', -0.7]] as const },
    { name: 'huge speeds on a large train', stages: [{ id: 1, solarZ: 397, planetsZ: [7, 389], annulusZ: 401 }], speeds: [['omega_s1', 123456.7], ['omega_b1', -98765.4]] as const },
  ])('matches the exact answer for $name', ({ stages, speeds }) => {
    const ratios = [{ entrada: 'omega_a1', saida: 'omega_b1' }, { entrada: 'omega_s1', saida: 'omega_p1_1' }];
    const model = buildKinematicModel(stages, speeds.map(([id, value]) => ({ var: id, value })), [], ratios);
    expect(exactFaults(model, solveKinematics(model), 'train')).toEqual([]);
  });
});
