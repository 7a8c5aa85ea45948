// The results road: check every stage, build the kinematic model, solve it, and say what came out.

import { checkPlanetaryAssembly, type AssemblyCheck } from '../core/assembly';
import { buildKinematicModel } from '../core/model';
import { solveKinematics, type RatioValue } from '../core/solver';
import { textDictionary, type Language } from '../core/textDictionary';
import type { Coupling, KnownSpeed, SpeedRatio, Stage, VariableId } from '../core/train';
import { cappedPlanetCopies } from './corrections';

export type OutcomeKind = 'solved' | 'underdetermined' | 'overdetermined' | 'assembly' | 'failure';

export interface TrainResult {
  /** Keyed by member id in the solver's order; a Map, so any id is a plain key. */
  velocities: ReadonlyMap<VariableId, number>;
  ratios: readonly RatioValue[];
}

export interface ResultsOutcome {
  kind: OutcomeKind;
  result: TrainResult | null;
  errorText: string | null;
  underdeterminedText: string | null;
  overdeterminedText: string | null;
  /** The check of every stage evaluated, up to and including the first that failed. */
  checks: ReadonlyMap<number, AssemblyCheck>;
  /** The train this outcome belongs to: what its members and ratios are labelled from. */
  solvedFrom: Pick<TrainInput, 'stages' | 'ratios'>;
}

export interface TrainInput {
  stages: readonly Stage[];
  speeds: readonly KnownSpeed[];
  couplings: readonly Coupling[];
  ratios: readonly SpeedRatio[];
}

export function underdeterminedMessage(n: number, lang: Language): string {
  return lang === 'en'
    ? `The kinematic system is underdetermined. Add ${n} more known ${n === 1 ? 'velocity or coupling.' : 'velocities or couplings.'}`
    : `O sistema cinemático está subdeterminado. Adicione mais ${n} ${n === 1 ? 'velocidade conhecida ou acoplamento.' : 'velocidades conhecidas ou acoplamentos.'}`;
}

export function overdeterminedMessage(n: number, lang: Language): string {
  return lang === 'en'
    ? `The kinematic system is overdetermined. Remove ${n} ${n === 1 ? 'known velocity or coupling.' : 'known velocities or couplings.'}`
    : `O sistema cinemático está superdeterminado. Retire ${n} ${n === 1 ? 'velocidade conhecida ou acoplamento.' : 'velocidades conhecidas ou acoplamentos.'}`;
}

export function assemblyMessage(stageId: number, check: AssemblyCheck, lang: Language): string {
  const message = lang === 'en' ? (check.mensagem_en ?? check.mensagem) : check.mensagem;
  return `${textDictionary[lang].planetary} ${stageId}: ${message}`;
}

const atLeastOne = (n: number | undefined) => Math.max(1, n ?? 1);

/** One evaluation of the train; it never throws, a failure becomes the error text. */
export function evaluateTrain(input: TrainInput, lang: Language): ResultsOutcome {
  const checks = new Map<number, AssemblyCheck>();
  const solvedFrom = { stages: input.stages, ratios: input.ratios };
  const none = { result: null, underdeterminedText: null, overdeterminedText: null, checks, solvedFrom };
  try {
    for (const stage of input.stages) {
      const check = checkPlanetaryAssembly(stage.solarZ, stage.planetsZ, stage.annulusZ, cappedPlanetCopies(stage));
      checks.set(stage.id, check);
      if (!check.valido) return { ...none, kind: 'assembly', errorText: assemblyMessage(stage.id, check, lang) };
    }
    const model = buildKinematicModel([...input.stages], [...input.speeds], [...input.couplings], [...input.ratios]);
    const solved = solveKinematics(model);
    if (solved.isUnderdetermined) {
      const text = underdeterminedMessage(atLeastOne(solved.missingConstraints), lang);
      return { ...none, kind: 'underdetermined', errorText: text, underdeterminedText: text };
    }
    if (solved.isOverdetermined) {
      const text = overdeterminedMessage(atLeastOne(solved.conflictingConstraints), lang);
      return { ...none, kind: 'overdetermined', errorText: text, overdeterminedText: text };
    }
    const anyComplete = input.ratios.some((r) => r.entrada !== undefined && r.saida !== undefined);
    return {
      ...none,
      kind: 'solved',
      errorText: null,
      result: {
        velocities: new Map(Object.entries(solved.velocities)),
        ratios: anyComplete ? solved.ratios : [],
      },
    };
  } catch (error) {
    const text = error instanceof Error && error.message ? error.message : String(error);
    return { ...none, kind: 'failure', errorText: text };
  }
}

const IMPOSSIBLE = /imposs[ií]vel/i;

/** The view stops while any stage cannot be assembled. */
export function isViewFrozen(checks: ReadonlyMap<number, AssemblyCheck>): boolean {
  for (const check of checks.values()) {
    if (!check.valido || check.tipo === 'impossivel' || IMPOSSIBLE.test(check.mensagem)) return true;
  }
  return false;
}

export const emptyOutcome = (): ResultsOutcome => ({
  kind: 'failure',
  result: null,
  errorText: null,
  underdeterminedText: null,
  overdeterminedText: null,
  checks: new Map(),
  solvedFrom: { stages: [], ratios: [] },
});
