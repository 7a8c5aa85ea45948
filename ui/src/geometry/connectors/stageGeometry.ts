// The records the connector builders read (carrier, ring and sun paths) and the small measures they
// share. Everything here is plain numbers: the view and the export each pass their own units.

export interface Point3 {
  x: number;
  y: number;
  z: number;
}

/** One stage's carrier: one path per planet set, each the stage centre followed by that set's planets. */
export interface CarrierPaths {
  stageId: number;
  z: number;
  paths: readonly (readonly Point3[])[];
}

export interface RingPath {
  stageId: number;
  pitchRadius: number;
  annulusZ: number | null;
  z: number;
}

export interface SunPath {
  stageId: number;
  z: number;
}

export interface TubeRadii {
  inner: number;
  outer: number;
}

/** Per-stage values, as a Map or a plain record; a record's inherited keys never count. */
export type ByStage<T> = ReadonlyMap<number, T> | Readonly<Record<number, T>>;

export const DEFAULT_ALIGN_EPS = 0.001;

export function valueForStage<T>(byStage: ByStage<T> | null | undefined, stageId: number): T | undefined {
  if (byStage == null || typeof byStage !== 'object') return undefined;
  if (byStage instanceof Map) return byStage.get(stageId);
  const key = String(stageId);
  return Object.hasOwn(byStage, key) ? (byStage as Readonly<Record<string, T>>)[key] : undefined;
}

export function finiteOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

export function alignEpsOf(value: unknown): number {
  const eps = finiteOr(value, DEFAULT_ALIGN_EPS);
  return eps >= 0 ? eps : DEFAULT_ALIGN_EPS;
}

/** A finite number from the map, else the fallback; never below 0. */
export function stageThickness(stageId: number, fallback: number, byStage?: ByStage<number> | null): number {
  const own = valueForStage(byStage, stageId);
  if (typeof own === 'number' && Number.isFinite(own)) return Math.max(0, own);
  return Math.max(0, finiteOr(fallback, 0));
}

export function distXY(a: { x: number; y: number }, b: { x: number; y: number }): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

/** Largest x-y distance from each path's centre (its first point) to its other points. */
export function carrierReach(paths: readonly (readonly Point3[])[] | null | undefined): number {
  let reach = 0;
  if (!Array.isArray(paths)) return reach;
  for (const path of paths) {
    if (!Array.isArray(path) || path.length < 2 || !isPoint(path[0])) continue;
    for (let i = 1; i < path.length; i++) {
      const p = path[i];
      if (!isPoint(p)) continue;
      const d = distXY(path[0], p);
      if (Number.isFinite(d) && d > reach) reach = d;
    }
  }
  return reach;
}

/** The ring's body from just outside its tooth tips to its outer wall; null when it is no proper ring. */
export function ringBodyRadii(pitchRadius: number, teeth: number | null, ringThickness: number): TubeRadii | null {
  const r = finiteOr(pitchRadius, NaN);
  const z = Math.abs(finiteOr(teeth, NaN));
  if (!(r > 0) || !(z > 0)) return null;
  const inner = r * (1 + 2 / z);
  const outer = inner + Math.max(0, finiteOr(ringThickness, NaN));
  if (!Number.isFinite(outer) || !Number.isFinite(inner) || !(outer > inner)) return null;
  return { inner, outer };
}

/**
 * The path point nearest to `point` in x-y: at `index` of every path long enough when the index is
 * positive, else among all points but the centres. Null when there is none within eps.
 */
export function nearestAnchor(
  paths: readonly (readonly Point3[])[] | null | undefined,
  point: { x: number; y: number },
  eps: number,
  index?: number,
): Point3 | null {
  if (!Array.isArray(paths) || !point) return null;
  const byIndex = typeof index === 'number' && Number.isInteger(index) && index > 0;
  let best: Point3 | null = null;
  let bestDist = Infinity;
  const consider = (p: Point3 | undefined) => {
    if (!isPoint(p)) return;
    const d = distXY(p, point);
    if (d < bestDist) {
      bestDist = d;
      best = p;
    }
  };
  for (const path of paths) {
    if (!Array.isArray(path)) continue;
    if (byIndex) {
      if (path.length > index) consider(path[index]);
    } else {
      for (let i = 1; i < path.length; i++) consider(path[i]);
    }
  }
  return best !== null && bestDist <= eps ? best : null;
}

/** Where a carrier's pegs end in front of its stage, and so where carrier rods start. */
export function pegFrontZ(stageZ: number, carrierZOffset: number, plateThickness: number, thickness: number): number {
  return stageZ + carrierZOffset + plateThickness + thickness;
}

export function isPoint(p: unknown): p is Point3 {
  if (p === null || typeof p !== 'object') return false;
  const { x, y } = p as Point3;
  return typeof x === 'number' && typeof y === 'number' && Number.isFinite(x) && Number.isFinite(y);
}

/** Half-sums, so that two huge heights do not overflow to infinity. */
export function midpoint(a: number, b: number): number {
  return a / 2 + b / 2;
}

/** Clamps into the span of the two bounds, whichever of them is the larger. */
export function clampBetween(value: number, a: number, b: number): number {
  return Math.min(Math.max(value, Math.min(a, b)), Math.max(a, b));
}

export function angleAbout(centre: { x: number; y: number }, p: { x: number; y: number }): number {
  return Math.atan2(p.y - centre.y, p.x - centre.x);
}

export function at(centre: { x: number; y: number }, radius: number, angle: number, z: number): Point3 {
  return { x: centre.x + radius * Math.cos(angle), y: centre.y + radius * Math.sin(angle), z };
}

export function tubeRadiiOf(value: unknown): TubeRadii | null {
  if (value === null || typeof value !== 'object') return null;
  const { inner, outer } = value as TubeRadii;
  if (typeof inner !== 'number' || typeof outer !== 'number') return null;
  if (!Number.isFinite(inner) || !Number.isFinite(outer)) return null;
  return { inner, outer };
}

function isStageId(id: unknown): id is number {
  return typeof id === 'number' && Number.isFinite(id);
}

function listOf<T>(value: readonly T[] | null | undefined): readonly T[] {
  return Array.isArray(value) ? value : [];
}

/** Entries by stage with a finite id and z, the first of a stage winning, each as `keep` makes it. */
function indexByStage<T extends { stageId: number; z: number }, U>(
  list: readonly T[] | null | undefined,
  keep: (entry: T) => U,
): Map<number, U> {
  const out = new Map<number, U>();
  for (const entry of listOf(list)) {
    if (entry === null || typeof entry !== 'object') continue;
    if (!isStageId(entry.stageId) || !Number.isFinite(entry.z) || out.has(entry.stageId)) continue;
    out.set(entry.stageId, keep(entry));
  }
  return out;
}

/**
 * Carrier paths by stage, keeping only what can be drawn: a finite stage id and z, and paths whose
 * points all have finite x-y. A path with a bad point is dropped whole, so planet positions keep
 * their indices. The first entry of a stage wins.
 */
export function indexCarrierPaths(list: readonly CarrierPaths[] | null | undefined): Map<number, CarrierPaths> {
  return indexByStage(list, (entry) => {
    const paths = listOf(entry.paths).filter((path) => Array.isArray(path) && path.length > 0 && path.every(isPoint));
    return { stageId: entry.stageId, z: entry.z, paths };
  });
}

export function indexRingPaths(list: readonly RingPath[] | null | undefined): Map<number, RingPath> {
  return indexByStage(list, (entry) => entry);
}

export function indexSunPaths(list: readonly SunPath[] | null | undefined): Map<number, SunPath> {
  return indexByStage(list, (entry) => entry);
}

/** What one stage brings to the detour tests: its z and whichever paths it has. */
export interface StageEntry {
  stageId: number;
  z: number;
  carrier?: CarrierPaths;
  ring?: RingPath;
  sun?: SunPath;
}

export function stageTable(
  carriers: ReadonlyMap<number, CarrierPaths>,
  rings: ReadonlyMap<number, RingPath>,
  suns: ReadonlyMap<number, SunPath> = new Map(),
): Map<number, StageEntry> {
  const table = new Map<number, StageEntry>();
  const entry = (stageId: number, z: number): StageEntry => {
    let e = table.get(stageId);
    if (!e) {
      e = { stageId, z };
      table.set(stageId, e);
    }
    return e;
  };
  for (const c of carriers.values()) entry(c.stageId, c.z).carrier = c;
  for (const r of rings.values()) entry(r.stageId, r.z).ring = r;
  for (const s of suns.values()) entry(s.stageId, s.z).sun = s;
  return table;
}

/** Carrier, ring and sun paths by stage, and the table of them the detour tests read. */
export function indexStages(input: {
  carrierPaths?: readonly CarrierPaths[] | null;
  ringPaths?: readonly RingPath[] | null;
  sunPaths?: readonly SunPath[] | null;
}) {
  const carriers = indexCarrierPaths(input.carrierPaths);
  const rings = indexRingPaths(input.ringPaths);
  const suns = indexSunPaths(input.sunPaths);
  return { carriers, rings, suns, table: stageTable(carriers, rings, suns) };
}

/** Stages other than the two ends whose z lies strictly between, ordered from `fromZ` towards `toZ`. */
export function stagesBetween(
  table: ReadonlyMap<number, StageEntry>,
  fromZ: number,
  toZ: number,
  ends: readonly number[],
  eps: number,
): StageEntry[] {
  const lo = Math.min(fromZ, toZ);
  const hi = Math.max(fromZ, toZ);
  const between = [...table.values()].filter((e) => !ends.includes(e.stageId) && e.z > lo + eps && e.z < hi - eps);
  between.sort((p, q) => (fromZ <= toZ ? p.z - q.z : q.z - p.z));
  return between;
}

/** The z of the nearest stage more than eps below `z`, or `fallback` when there is none. */
export function nearestZBelow(stages: Iterable<{ z: number }>, z: number, eps: number, fallback: number): number {
  let nearest = -Infinity;
  for (const stage of stages) if (stage.z < z - eps && stage.z > nearest) nearest = stage.z;
  return nearest > -Infinity ? nearest : fallback;
}

/** How far out a stage's carrier (never less than `minCarrierRadius`) or its ring body reaches; 0 for neither. */
export function carrierOrRingReach(e: StageEntry, minCarrierRadius: number, ringThickness: number): number {
  return Math.max(
    e.carrier ? Math.max(carrierReach(e.carrier.paths), minCarrierRadius) : 0,
    (e.ring && ringBodyRadii(e.ring.pitchRadius, e.ring.annulusZ, ringThickness)?.outer) || 0,
  );
}

export function allFinite(values: readonly number[]): boolean {
  return values.every((v) => Number.isFinite(v));
}
