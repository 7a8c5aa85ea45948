// For the tests only: the kinematic equations in exact rational arithmetic (BigInt), as a reference
// that the floating-point solver and the shown numbers are held to.

import { formatNumber } from './formatNumber';
import type { KinematicModel } from './model';
import type { SolveResult } from './solver';

/** A reduced fraction; `den` is positive. */
export interface Fraction {
  num: bigint;
  den: bigint;
}

const abs = (x: bigint) => (x < 0n ? -x : x);

function gcd(x: bigint, y: bigint): bigint {
  x = abs(x);
  y = abs(y);
  while (y !== 0n) [x, y] = [y, x % y];
  return x;
}

export function fraction(num: bigint, den = 1n): Fraction {
  if (den === 0n) throw new Error('fraction with a zero denominator');
  if (den < 0n) [num, den] = [-num, -den];
  const common = gcd(num, den);
  return common > 1n ? { num: num / common, den: den / common } : { num, den };
}

/** The number a double stands for as typed: its shortest decimal text, read exactly (0.1 is 1/10). */
export function typedValue(x: number): Fraction {
  if (!Number.isFinite(x)) throw new Error(`no exact value for ${x}`);
  const match = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(String(x));
  if (!match) throw new Error(`unexpected number text ${String(x)}`);
  const [, sign, whole, part = '', exponent = '0'] = match;
  const shift = Number(exponent) - part.length;
  let num = BigInt(whole + part);
  let den = 1n;
  if (shift >= 0) num *= 10n ** BigInt(shift);
  else den = 10n ** BigInt(-shift);
  return fraction(sign ? -num : num, den);
}

export const toDouble = (f: Fraction): number => Number(f.num) / Number(f.den);

/** Fixed text with `decimals` digits, an exact half going away from zero; never "-0". */
export function roundedText(f: Fraction, decimals: number): string {
  const scale = 10n ** BigInt(decimals);
  const scaled = abs(f.num) * scale;
  let units = scaled / f.den;
  if (2n * (scaled % f.den) >= f.den) units += 1n;
  const digits = units.toString().padStart(decimals + 1, '0');
  const text = decimals > 0 ? `${digits.slice(0, -decimals)}.${digits.slice(-decimals)}` : digits;
  return f.num < 0n && units > 0n ? `-${text}` : text;
}

/** The solver's equations with integer coefficients: a known speed p/q is the row q·ω = p. */
export interface ExactSystem {
  unknowns: string[];
  rows: bigint[][];
  rhs: bigint[];
}

export function exactSystem(model: KinematicModel): ExactSystem {
  const columns = new Map<string, number>();
  const add = (id: string) => {
    if (!columns.has(id)) columns.set(id, columns.size);
  };
  model.elements.forEach((e) => add(e.omega));
  model.carriers.forEach((c) => add(c.omega));
  for (const c of model.constraints) {
    if (c.type === 'known') add(c.var);
    else {
      add(c.a);
      add(c.b);
    }
  }
  const teeth = new Map<string, Fraction>();
  for (const e of [...model.elements].reverse()) if (e.N !== undefined) teeth.set(e.omega, typedValue(e.N));
  for (const mesh of model.meshes) add(mesh.carrier);
  const width = columns.size;
  const rows: bigint[][] = [];
  const rhs: bigint[] = [];
  const at = (id: string) => columns.get(id) as number;
  const newRow = () => new Array<bigint>(width).fill(0n);
  for (const mesh of model.meshes) {
    const ti = teeth.get(mesh.i) as Fraction;
    const tj = teeth.get(mesh.j) as Fraction;
    // Fractional counts: the row times both denominators.
    const ni = ti.num * tj.den;
    const nj = (mesh.type === 'internal' ? -1n : 1n) * tj.num * ti.den;
    const row = newRow();
    row[at(mesh.i)] += ni;
    row[at(mesh.carrier)] -= ni;
    row[at(mesh.j)] += nj;
    row[at(mesh.carrier)] -= nj;
    rows.push(row);
    rhs.push(0n);
  }
  // Speeds first, then couplings, as the solver orders its rows.
  for (const c of model.constraints) {
    if (c.type !== 'known') continue;
    const value = typedValue(c.value);
    const row = newRow();
    row[at(c.var)] += value.den;
    rows.push(row);
    rhs.push(value.num);
  }
  for (const c of model.constraints) {
    if (c.type !== 'equal') continue;
    const row = newRow();
    row[at(c.a)] += 1n;
    row[at(c.b)] -= 1n;
    rows.push(row);
    rhs.push(0n);
  }
  return { unknowns: [...columns.keys()], rows, rhs };
}

/**
 * Gauss-Jordan over the integers, each row kept divided by the gcd of its entries: exact whatever the
 * pivots. Answers the echelon rows and the column of each pivot.
 */
function reduce(matrix: readonly bigint[][]): { rows: bigint[][]; pivots: number[] } {
  const a = matrix.map((row) => row.slice());
  const cols = a.length > 0 ? a[0].length : 0;
  const pivots: number[] = [];
  let r = 0;
  for (let c = 0; c < cols && r < a.length; c++) {
    let p = r;
    while (p < a.length && a[p][c] === 0n) p++;
    if (p === a.length) continue;
    [a[r], a[p]] = [a[p], a[r]];
    const top = a[r];
    const pivot = top[c];
    for (let i = 0; i < a.length; i++) {
      const row = a[i];
      const factor = row[c];
      if (i === r || factor === 0n) continue;
      let common = 0n;
      for (let k = 0; k < cols; k++) {
        const x = row[k] * pivot - top[k] * factor;
        row[k] = x;
        if (x !== 0n && common !== 1n) common = gcd(common, x);
      }
      if (common > 1n) for (let k = 0; k < cols; k++) row[k] /= common;
    }
    pivots.push(c);
    r++;
  }
  return { rows: a, pivots };
}

export function exactRank(matrix: readonly bigint[][]): number {
  return reduce(matrix).pivots.length;
}

export type ExactVerdict =
  | { kind: 'solved'; speeds: Map<string, Fraction> }
  | { kind: 'underdetermined'; missing: number }
  | { kind: 'overdetermined'; conflicting: number };

/** The verdict with the solver's counts, and for a solved system its one exact solution. */
export function exactSolution(system: ExactSystem): ExactVerdict {
  const m = system.unknowns.length;
  const { rows, pivots } = reduce(system.rows.map((row, r) => [...row, system.rhs[r]]));
  const rankA = pivots.filter((c) => c < m).length;
  if (pivots.length > rankA) {
    return { kind: 'overdetermined', conflicting: Math.max(1, pivots.length - rankA, system.rows.length - m) };
  }
  if (rankA < m) return { kind: 'underdetermined', missing: m - rankA };
  // Reduced to the identity times a factor per row: each unknown is its row's right-hand side over it.
  const speeds = new Map<string, Fraction>();
  pivots.forEach((c, r) => speeds.set(system.unknowns[c], fraction(rows[r][m], rows[r][c])));
  return { kind: 'solved', speeds };
}

const RELATIVE = 1e-12;
export const SHOWN_DECIMALS = [0, 1, 2, 3];

/**
 * Everything the solver answers for a model, held to the exact rational answer: the verdict and its
 * count, every speed and ratio within RELATIVE, and the text of each at 0 to 3 decimals equal to the
 * exact value rounded with halves away from zero. Answers the faults found, each naming `context`.
 */
export function exactFaults(model: KinematicModel, result: SolveResult, context: string): string[] {
  const exact = exactSolution(exactSystem(model));
  const verdict = result.isOverdetermined
    ? `overdetermined ${result.conflictingConstraints}`
    : result.isUnderdetermined
      ? `underdetermined ${result.missingConstraints}`
      : 'solved';
  const want =
    exact.kind === 'solved' ? 'solved' : `${exact.kind} ${exact.kind === 'overdetermined' ? exact.conflicting : exact.missing}`;
  if (verdict !== want) return [`${context}: ${verdict}, exactly ${want}`];
  if (exact.kind !== 'solved') return [];

  const faults: string[] = [];
  // An exact zero is held to the size of the train's speeds.
  const scale = Math.max(0, ...[...exact.speeds.values()].map((f) => Math.abs(toDouble(f))));
  const check = (what: string, value: number, f: Fraction, size: number) => {
    const target = toDouble(f);
    const allowed = RELATIVE * (f.num === 0n ? size : Math.abs(target));
    if (!(Math.abs(value - target) <= allowed)) faults.push(`${context}: ${what} is ${value}, exactly ${f.num}/${f.den}`);
    for (const d of SHOWN_DECIMALS) {
      const shown = formatNumber(value, d);
      const meant = roundedText(f, d);
      if (shown !== meant) faults.push(`${context}: ${what} ${value} shows "${shown}" at ${d} decimals, exactly "${meant}"`);
    }
  };
  for (const [id, f] of exact.speeds) check(id, result.velocities[id], f, scale);
  model.ratios.forEach((ratio, k) => {
    const value = result.ratios[k].value;
    const num = exact.speeds.get(ratio.num);
    const den = exact.speeds.get(ratio.den);
    if (!num || !den || Math.abs(toDouble(den)) < 1e-12) {
      if (!Number.isNaN(value)) faults.push(`${context}: ratio ${ratio.id} is ${value}, exactly not a number`);
      return;
    }
    check(`ratio ${ratio.id}`, value, fraction(num.num * den.den, num.den * den.num), scale / Math.abs(toDouble(den)));
  });
  return faults;
}

/** Small seeded generator (mulberry32), so every failure can be replayed from its seed. */
export function prng(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
