// Angular speeds of every member from the mesh equations and the user's conditions.
// Rank tests decide between solved, too few and contradictory conditions.

import type { KinematicModel, ModelElement } from './model';
import type { VariableId } from './train';

export interface RatioValue {
  id: string;
  /** Speed of the input over speed of the output; NaN when the output is at rest or unknown. */
  value: number;
}

/** Speeds by member id. Has no prototype, so ids such as "__proto__" are plain keys. */
export type Velocities = Record<VariableId, number>;

export interface SolvedKinematics {
  velocities: Velocities;
  ratios: RatioValue[];
  isOverdetermined?: undefined;
  isUnderdetermined?: undefined;
}

export interface OverdeterminedKinematics {
  velocities: Velocities;
  ratios: RatioValue[];
  isOverdetermined: true;
  isUnderdetermined?: undefined;
  conflictingConstraints: number;
  missingConstraints: 0;
}

export interface UnderdeterminedKinematics {
  velocities: Velocities;
  ratios: RatioValue[];
  isOverdetermined?: undefined;
  isUnderdetermined: true;
  missingConstraints: number;
}

export type SolveResult = SolvedKinematics | OverdeterminedKinematics | UnderdeterminedKinematics;

const RANK_TOLERANCE = 1e-9;
const RESTING_SPEED = 1e-12;

/**
 * Ranks by Gauss-Jordan elimination with partial pivoting on a copy: of the first `split` columns and
 * of the whole matrix. Columns are taken in order and row operations never carry a later column into
 * an earlier one, so the first rank is exactly that of those columns alone. The tolerance is
 * absolute; entries that are NaN never serve as pivots.
 */
function ranks(matrix: readonly (readonly number[])[], split: number, tolerance: number): [number, number] {
  const a = matrix.map((row) => row.slice());
  const rows = a.length;
  const cols = rows > 0 ? a[0].length : 0;
  let r = 0;
  let leading = -1;
  for (let c = 0; r < rows && c < cols; c++) {
    if (c === split) leading = r;
    let pivot = -1;
    let best = -1;
    for (let i = r; i < rows; i++) {
      const magnitude = Math.abs(a[i][c]);
      if (magnitude > best) {
        best = magnitude;
        pivot = i;
      }
    }
    if (pivot < 0 || best < tolerance) continue;
    [a[r], a[pivot]] = [a[pivot], a[r]];
    const top = a[r];
    const divisor = top[c];
    for (let k = c; k < cols; k++) top[k] /= divisor;
    for (let i = 0; i < rows; i++) {
      if (i === r) continue;
      const factor = a[i][c];
      if (factor === 0) continue;
      const row = a[i];
      for (let k = c; k < cols; k++) row[k] -= factor * top[k];
    }
    r++;
  }
  return [leading < 0 ? r : leading, r];
}

/** Rank by Gauss-Jordan elimination with partial pivoting on a copy; the tolerance is absolute. */
export function matrixRank(matrix: readonly (readonly number[])[], tolerance = RANK_TOLERANCE): number {
  return ranks(matrix, Infinity, tolerance)[1];
}

interface LinearSystem {
  unknowns: VariableId[];
  /** Coefficient rows, one column per unknown. */
  a: number[][];
  b: number[];
  /**
   * Per row, the factor that makes its right-hand side the whole number typed: 10 for a known speed
   * of 0.3, which no double holds, so that 10·ω = 3 states exactly what the user meant. 1 elsewhere.
   */
  typed: number[];
}

// Up to this many decimals the typed digits still fit a double's whole numbers.
const TYPED_DECIMALS = 15;

function typedScale(value: number): number {
  if (Number.isInteger(value)) return 1;
  const decimals = /^-?\d+\.(\d+)$/.exec(String(value))?.[1].length ?? 0;
  if (decimals === 0 || decimals > TYPED_DECIMALS) return 1;
  const scale = 10 ** decimals;
  return Number.isSafeInteger(Math.round(value * scale)) ? scale : 1;
}

class UnknownIndex {
  readonly ids: VariableId[] = [];
  private readonly columns = new Map<VariableId, number>();

  add(id: VariableId): void {
    if (!this.columns.has(id)) {
      this.columns.set(id, this.ids.length);
      this.ids.push(id);
    }
  }

  column(id: VariableId): number {
    this.add(id);
    return this.columns.get(id) as number;
  }

  has(id: VariableId): boolean {
    return this.columns.has(id);
  }
}

const isId = (id: unknown): id is VariableId => typeof id === 'string';

function teethOf(gear: VariableId, elementsByOmega: Map<VariableId, ModelElement>): number {
  const element = elementsByOmega.get(gear);
  if (!element) throw new Error(`Elemento não encontrado para ${gear}`);
  // NaN or infinite counts would turn every speed into NaN while still reading as solved.
  if (typeof element.N !== 'number' || !Number.isFinite(element.N)) throw new Error(`Elemento ${gear} sem N`);
  return element.N;
}

function buildSystem(model: KinematicModel): LinearSystem {
  const index = new UnknownIndex();
  const elementsByOmega = new Map<VariableId, ModelElement>();
  for (const element of model.elements) {
    index.add(element.omega);
    if (!elementsByOmega.has(element.omega)) elementsByOmega.set(element.omega, element);
  }
  for (const carrier of model.carriers) index.add(carrier.omega);
  for (const constraint of model.constraints) {
    if (constraint.type === 'known') {
      if (isId(constraint.var)) index.add(constraint.var);
    } else {
      if (isId(constraint.a)) index.add(constraint.a);
      if (isId(constraint.b)) index.add(constraint.b);
    }
  }

  // Teeth are looked up before any column is added, so a bad mesh fails before it changes the unknowns.
  const meshTeeth = model.meshes.map((mesh) => [teethOf(mesh.i, elementsByOmega), teethOf(mesh.j, elementsByOmega)]);
  // A hand-made model may name a carrier that is listed nowhere else; it is then one more unknown.
  for (const mesh of model.meshes) index.add(mesh.carrier);

  const m = index.ids.length;
  const a: number[][] = [];
  const b: number[] = [];
  const typed: number[] = [];
  const newRow = (): number[] => new Array<number>(m).fill(0);

  const meshRow = (k: number, scale: number): number[] => {
    const mesh = model.meshes[k];
    const ni = meshTeeth[k][0] / scale;
    const nj = meshTeeth[k][1] / scale;
    const s = mesh.type === 'internal' ? -1 : 1;
    const row = newRow();
    const c = index.column(mesh.carrier);
    row[index.column(mesh.i)] += ni;
    row[c] -= ni;
    row[index.column(mesh.j)] += s * nj;
    row[c] -= s * nj;
    return row;
  };
  model.meshes.forEach((_, k) => {
    let row = meshRow(k, 1);
    // Counts near the largest double overflow when added at the carrier; the row scaled down
    // states the same equation.
    if (!row.every(Number.isFinite)) {
      row = meshRow(k, Math.max(Math.abs(meshTeeth[k][0]), Math.abs(meshTeeth[k][1])));
    }
    a.push(row);
    b.push(0);
    typed.push(1);
  });
  for (const constraint of model.constraints) {
    if (constraint.type !== 'known') continue;
    const row = newRow();
    if (isId(constraint.var)) row[index.column(constraint.var)] = 1;
    a.push(row);
    const value = typeof constraint.value === 'number' ? constraint.value : 0;
    b.push(value);
    typed.push(typedScale(value));
  }
  for (const constraint of model.constraints) {
    if (constraint.type !== 'equal') continue;
    const row = newRow();
    if (isId(constraint.a)) row[index.column(constraint.a)] += 1;
    if (isId(constraint.b)) row[index.column(constraint.b)] -= 1;
    a.push(row);
    b.push(0);
    typed.push(1);
  }
  return { unknowns: index.ids, a, b, typed };
}

/** Power of two that brings a row's largest coefficient into [1, 2): exact, and the pivots compare fairly. */
function rowScale(row: readonly number[]): number {
  let largest = 0;
  for (const x of row) largest = Math.max(largest, Math.abs(x));
  return largest > 0 ? 2 ** -Math.floor(Math.log2(largest)) : 0;
}

// Error-free product and sum (Dekker, Knuth): the residual of a correction step is taken in about
// twice the working precision, which lets the corrections bring every speed to its last bit.
const SPLITTER = 134217729; // 2^27 + 1
function twoProduct(x: number, y: number): [number, number] {
  const p = x * y;
  const xs = SPLITTER * x;
  const xh = xs - (xs - x);
  const xl = x - xh;
  const ys = SPLITTER * y;
  const yh = ys - (ys - y);
  const yl = y - yh;
  return [p, xl * yl - (((p - xh * yh) - xl * yh) - xh * yl)];
}

function residual(coefficients: readonly (readonly [number, number])[], rhs: number, x: readonly number[]): number {
  let hi = rhs;
  let lo = 0;
  for (const [k, a] of coefficients) {
    const [p, pe] = twoProduct(a, x[k]);
    const s = hi - p;
    const v = s - hi;
    lo += (hi - (s - v)) - (p + v) - pe;
    hi = s;
  }
  return hi + lo;
}

const REFINEMENTS = 3;

/**
 * The consistent system of full column rank solved on the equations themselves: LU with partial
 * pivoting over all rows picks m independent equations, which a consistent system satisfies
 * exactly, then a few corrections from accurate residuals remove the rounding of the elimination.
 * Known speeds enter as typed (10·ω = 3 for 0.3); rows are then scaled by powers of two, which keeps
 * them exact for huge and tiny tooth counts alike.
 */
function solveByElimination({ a, b, typed }: LinearSystem, m: number): number[] {
  const rows: number[][] = [];
  const rhs: number[] = [];
  a.forEach((row, r) => {
    const exact = typed[r] === 1 ? row : row.map((x) => x * typed[r]);
    const scale = rowScale(exact);
    if (scale === 0) return;
    rows.push(exact.map((x) => x * scale));
    rhs.push((typed[r] === 1 ? b[r] : Math.round(b[r] * typed[r])) * scale);
  });
  const lu = rows.map((row) => row.slice());
  const order = rows.map((_, r) => r);
  for (let c = 0; c < m; c++) {
    let pivot = c;
    let best = -1;
    for (let i = c; i < lu.length; i++) {
      const magnitude = Math.abs(lu[i][c]);
      if (magnitude > best) {
        best = magnitude;
        pivot = i;
      }
    }
    // The rank test has passed, so this only guards against a model it could not see through.
    if (!(best > 0)) return new Array<number>(m).fill(NaN);
    [lu[c], lu[pivot]] = [lu[pivot], lu[c]];
    [order[c], order[pivot]] = [order[pivot], order[c]];
    const top = lu[c];
    for (let i = c + 1; i < lu.length; i++) {
      const row = lu[i];
      if (row[c] === 0) continue;
      const factor = row[c] / top[c];
      row[c] = factor;
      for (let k = c + 1; k < m; k++) row[k] -= factor * top[k];
    }
  }

  const substitute = (v: number[]): number[] => {
    for (let i = 0; i < m; i++) for (let k = 0; k < i; k++) v[i] -= lu[i][k] * v[k];
    for (let i = m - 1; i >= 0; i--) {
      for (let k = i + 1; k < m; k++) v[i] -= lu[i][k] * v[k];
      v[i] /= lu[i][i];
    }
    return v;
  };
  const chosen = order.slice(0, m);
  const x = substitute(chosen.map((r) => rhs[r]));
  const sparse = chosen.map((r) => {
    const terms: [number, number][] = [];
    rows[r].forEach((coefficient, k) => {
      if (coefficient !== 0) terms.push([k, coefficient]);
    });
    return terms;
  });
  for (let step = 0; step < REFINEMENTS; step++) {
    const d = substitute(chosen.map((r, i) => residual(sparse[i], rhs[r], x)));
    if (!d.every(Number.isFinite)) break;
    let changed = false;
    for (let k = 0; k < m; k++) {
      const next = x[k] + d[k];
      if (next !== x[k]) changed = true;
      x[k] = next;
    }
    if (!changed) break;
  }
  return x;
}

const emptyVelocities = (): Velocities => Object.create(null) as Velocities;

/**
 * Solves the model, or says how many conditions are missing or in excess. Contradiction is tested
 * first, so a system both contradictory and short of conditions reads as overdetermined.
 * Throws "Elemento não encontrado para <id>" or "Elemento <id> sem N" for a mesh on a gear without
 * a usable tooth count. The model is not changed.
 */
export function solveKinematics(model: KinematicModel): SolveResult {
  const system = buildSystem(model);
  const { unknowns, a, b } = system;
  const m = unknowns.length;
  const rows = a.length;
  const [rankA, rankAug] = ranks(
    a.map((row, r) => [...row, b[r]]),
    m,
    RANK_TOLERANCE,
  );

  if (rankAug > rankA) {
    return {
      velocities: emptyVelocities(),
      ratios: [],
      isOverdetermined: true,
      conflictingConstraints: Math.max(1, rankAug - rankA, rows - m),
      missingConstraints: 0,
    };
  }
  if (rankA < m) {
    return { velocities: emptyVelocities(), ratios: [], isUnderdetermined: true, missingConstraints: m - rankA };
  }

  const solution = solveByElimination(system, m);
  const velocities = emptyVelocities();
  const speeds = new Map<VariableId, number>();
  unknowns.forEach((id, k) => {
    velocities[id] = solution[k];
    speeds.set(id, solution[k]);
  });
  const ratios = model.ratios.map((ratio) => {
    const num = speeds.get(ratio.num);
    const den = speeds.get(ratio.den);
    const value = num === undefined || den === undefined || Math.abs(den) < RESTING_SPEED ? NaN : num / den;
    return { id: ratio.id, value };
  });
  return { velocities, ratios };
}
