// Fast triangles for the caps of gears, rings and tubes: a flat region about the origin bounded
// by an outer contour and at most one hole, where each ring is either convex (a round) or toothed.
//
// A toothed ring is cut by chords between its own points into a polygon round the origin and
// small pockets: for a gear's outline, chords across the foot of each tooth between the deepest
// points of the spaces; for a ring's inner outline, chords between the tips of its spaces. The
// two polygons left are zipped into one strip, and each pocket into a ladder of triangles, a
// pocket of a length repeating the steps of the first of that length while they fit. No point
// is added, so the cap keeps every boundary edge the walls share.
//
// Why the answer is right whatever the input: every boundary edge lies in exactly one triangle
// and every chord or diagonal in two, once each way, by construction. The triangles' boundaries
// then add up to the rings, so the number of triangles covering a point, each counted with its
// orientation, is the rings' winding number about it. Every triangle is checked to turn
// counter-clockwise beyond float noise; the count is then 1 inside the region and 0 outside:
// the triangles tile the region. Where a check fails the answer is null, and the caller takes the
// general triangulation. The code is written for a page whose first view runs it before the
// JIT has warmed up: few passes, no calls per point.

/** Points of a pocket beyond which cutting it into ears (quadratic) is not worth it. */
const maxPocketPoints = 512;

interface Work {
  xy: Float64Array;
  /** Twice a triangle's area below which it does not count as turning either way. */
  eps: number;
  faces: Uint32Array;
  at: number;
  /** Twice the area of the triangles written. */
  area: number;
}

// The numbers held as doubles from the start: a field that turns from a small integer into a
// double changes the object's shape, and throws code compiled for the old shape back.
const work = (xy: Float64Array, faces: Uint32Array, at: number, area: number, eps: number): Work => ({
  xy,
  eps: eps || -0,
  faces,
  at,
  area: area || -0,
});

/** One ring walked with the region on its left, points in float noise of the one before merged. */
interface Ring {
  /** The remaining point indices, twice over, so that a run across the start needs no wrapping. */
  ids: Int32Array;
  n: number;
  /** Squared distance from the origin of each remaining point. */
  r2: Float64Array;
  lo: number;
  hi: number;
  /** Twice the signed area the ring encloses. */
  area: number;
}

/** Twice the signed area of the triangle of points a, b, c (point indices). */
function cross(xy: Float64Array, a: number, b: number, c: number): number {
  const ax = xy[2 * a];
  const ay = xy[2 * a + 1];
  return (xy[2 * b] - ax) * (xy[2 * c + 1] - ay) - (xy[2 * b + 1] - ay) * (xy[2 * c] - ax);
}

function put(w: Work, a: number, b: number, c: number, doubleArea: number): void {
  w.faces[w.at++] = a;
  w.faces[w.at++] = b;
  w.faces[w.at++] = c;
  w.area += doubleArea;
}

/**
 * The ring of `count` points from `start`, walked backwards (the outer contour comes clockwise,
 * a hole counter-clockwise). A point within float noise of the one before is merged into it and
 * gets a zero-area triangle of its own, so its edges are still used once each.
 */
function walkRing(w: Work, start: number, count: number): Ring | null {
  const xy = w.xy;
  const last = start + count - 1;
  // The walk starts at a point apart from the one before it (the ring's end may repeat its start).
  let first = last;
  while (first >= start) {
    const q = first === last ? start : first + 1;
    const dx = xy[2 * first] - xy[2 * q];
    const dy = xy[2 * first + 1] - xy[2 * q + 1];
    const x = xy[2 * first];
    const y = xy[2 * first + 1];
    if (dx * dx + dy * dy > 1e-18 * (x * x + y * y)) break;
    first--;
  }
  if (first < start) return null;
  const ids = new Int32Array(2 * count);
  const r2 = new Float64Array(count);
  let n = 0;
  let lo = Infinity;
  let hi = 0;
  let area = 0;
  let kept = -1;
  let prev = first === last ? start : first + 1;
  let px = xy[2 * prev];
  let py = xy[2 * prev + 1];
  let merging = false;
  for (let k = 0, p = first; k < count; k++, p = p === start ? last : p - 1) {
    const x = xy[2 * p];
    const y = xy[2 * p + 1];
    area += px * y - x * py;
    const dx = x - px;
    const dy = y - py;
    const rr = x * x + y * y;
    // p, the merged points after `kept`, then p: their triangle.
    if (merging) put(w, kept, prev, p, cross(xy, kept, prev, p));
    merging = k > 0 && dx * dx + dy * dy <= 1e-18 * rr;
    if (!merging) {
      kept = p;
      ids[n] = p;
      r2[n++] = rr;
      if (rr < lo) lo = rr;
      if (rr > hi) hi = rr;
    }
    prev = p;
    px = x;
    py = y;
  }
  // The walk's last point merged into the one before: its triangle closes on the first.
  if (merging) put(w, kept, prev, first, cross(xy, kept, prev, first));
  // Not a number or infinite anywhere makes the area so.
  if (!Number.isFinite(area) || !Number.isFinite(hi) || n < 3) return null;
  ids.copyWithin(n, 0, n);
  return { ids, n, r2, lo, hi, area };
}

/** Whether every corner of the ring turns left (`sign` 1) or right (−1) beyond float noise. */
function isConvex(w: Work, ring: Ring, sign: number): boolean {
  const { ids, n } = ring;
  const xy = w.xy;
  let px = xy[2 * ids[n - 1]];
  let py = xy[2 * ids[n - 1] + 1];
  let qx = xy[2 * ids[0]];
  let qy = xy[2 * ids[0] + 1];
  for (let i = 1; i <= n; i++) {
    const r = ids[i];
    const rx = xy[2 * r];
    const ry = xy[2 * r + 1];
    if (!(((qx - px) * (ry - py) - (qy - py) * (rx - px)) * sign > w.eps)) return false;
    px = qx;
    py = qy;
    qx = rx;
    qy = ry;
  }
  return true;
}

/**
 * Positions (rising) of the corners a toothed ring is cut at: each run of points deeper than the
 * middle radius (`deep`, a gear's spaces) or higher (a ring's spaces, whose tips these are) gives
 * its first and last point of the extreme depth. Mirror-image sides of a run tie within float
 * noise, so every run takes the same points and every pocket between runs has the same length.
 */
function corners(ring: Ring, deep: boolean): Int32Array | null {
  const { n, r2 } = ring;
  // Runs of high points are runs of low ones turned upside down.
  const sign = deep ? 1 : -1;
  const mid = sign * ((Math.sqrt(ring.lo) + Math.sqrt(ring.hi)) / 2) ** 2;
  // Start outside any run.
  let s = 0;
  while (s < n && sign * r2[s] < mid) s++;
  if (s === n) return null;
  const out: number[] = [];
  let inRun = false;
  let extreme = 0;
  let a = 0;
  let b = 0;
  for (let k = 1; k <= n; k++) {
    const i = s + k < n ? s + k : s + k - n;
    const v = sign * r2[i];
    if (v < mid) {
      const tie = Math.abs(extreme) * 1e-9;
      if (!inRun || v < extreme - tie) {
        inRun = true;
        extreme = v;
        a = b = i;
      } else if (v <= extreme + tie) {
        b = i;
        if (v < extreme) extreme = v;
      }
    } else if (inRun) {
      out.push(a);
      if (b !== a) out.push(b);
      inRun = false;
    }
  }
  if (out.length < 3) return null;
  // From the smallest position on; they must then rise.
  let m = 0;
  for (let i = 1; i < out.length; i++) if (out[i] < out[m]) m = i;
  const pos = new Int32Array(out.length);
  for (let i = 0; i < out.length; i++) pos[i] = out[(m + i) % out.length];
  for (let i = 1; i < pos.length; i++) if (pos[i] <= pos[i - 1]) return null;
  return pos;
}

/**
 * A strip of triangles between chain a (`ids[aFrom]`, `ids[aFrom + 1]`, … up to `aSteps` steps)
 * and chain b (`ids[bFrom]`, then on by `bDir`, up to `bSteps`), starting from the diagonal
 * between their first points, `steps` triangles in all. Each step takes the next point of a or
 * of b, whichever gives a triangle turning the right way; where both would, the shorter
 * diagonal. `choice` records the steps: 0 for a, 1 for b.
 */
function zip(
  w: Work,
  ids: Int32Array,
  aFrom: number,
  aSteps: number,
  bFrom: number,
  bDir: number,
  bSteps: number,
  steps: number,
  choice: Uint8Array,
): boolean {
  const xy = w.xy;
  const eps = w.eps;
  let i = 0;
  let j = 0;
  for (let k = 0; k < steps; k++) {
    const a = ids[aFrom + i];
    const b = ids[bFrom + bDir * j];
    const ax = xy[2 * a];
    const ay = xy[2 * a + 1];
    const bx = xy[2 * b];
    const by = xy[2 * b + 1];
    let byA = i < aSteps;
    let byB = j < bSteps;
    let crossA = 0;
    let crossB = 0;
    let an = 0;
    let bn = 0;
    if (byA) {
      an = ids[aFrom + i + 1];
      const nx = xy[2 * an];
      const ny = xy[2 * an + 1];
      crossA = (nx - ax) * (by - ay) - (ny - ay) * (bx - ax);
      byA = crossA > eps;
    }
    if (byB) {
      bn = ids[bFrom + bDir * (j + 1)];
      const nx = xy[2 * bn];
      const ny = xy[2 * bn + 1];
      crossB = (nx - ax) * (by - ay) - (ny - ay) * (bx - ax);
      byB = crossB > eps;
    }
    if (byA && byB) {
      // Both turn the right way: the shorter of the two new diagonals.
      const da = (xy[2 * an] - bx) ** 2 + (xy[2 * an + 1] - by) ** 2;
      const db = (xy[2 * bn] - ax) ** 2 + (xy[2 * bn + 1] - ay) ** 2;
      if (db < da) byA = false;
    }
    if (!byA && !byB) return false;
    const at = w.at;
    w.faces[at] = a;
    w.faces[at + 1] = byA ? an : bn;
    w.faces[at + 2] = b;
    w.at = at + 3;
    w.area += byA ? crossA : crossB;
    choice[k] = byA ? 0 : 1;
    if (byA) i++;
    else j++;
  }
  return true;
}

/** Cuts the pocket of `m` points `ids[from …]` (counter-clockwise) into ears. */
function earCut(w: Work, ids: Int32Array, from: number, m: number): boolean {
  const xy = w.xy;
  const prev = new Int32Array(m);
  const next = new Int32Array(m);
  for (let i = 0; i < m; i++) {
    prev[i] = (i + m - 1) % m;
    next[i] = (i + 1) % m;
  }
  const pt = (i: number) => ids[from + i];
  const isEar = (a: number, b: number, c: number) => {
    if (!(cross(xy, pt(a), pt(b), pt(c)) > w.eps)) return false;
    for (let v = next[c]; v !== a; v = next[v]) {
      const p = pt(v);
      if (cross(xy, pt(a), pt(b), p) >= 0 && cross(xy, pt(b), pt(c), p) >= 0 && cross(xy, pt(c), pt(a), p) >= 0) return false;
    }
    return true;
  };
  let left = m;
  let v = 0;
  let tries = 0;
  while (left > 2) {
    const a = prev[v];
    const c = next[v];
    if (isEar(a, v, c)) {
      put(w, pt(a), pt(v), pt(c), cross(xy, pt(a), pt(v), pt(c)));
      next[a] = c;
      prev[c] = a;
      left--;
      v = a;
      tries = 0;
    } else {
      v = c;
      if (++tries > left) return false;
    }
  }
  return true;
}

/**
 * The pockets between consecutive corners: each the ring's run from one corner to the next,
 * closed by the chord back, laddered from the chord inwards. A pocket follows the steps of the
 * first pocket of its length while they fit, else finds its own, else is cut into ears.
 */
function cutPockets(w: Work, ring: Ring, at: Int32Array): boolean {
  const { ids, n } = ring;
  const xy = w.xy;
  const faces = w.faces;
  const patterns = new Map<number, Uint8Array>();
  let scratch = new Uint8Array(0);
  for (let k = 0; k < at.length; k++) {
    const from = at[k];
    const to = k + 1 < at.length ? at[k + 1] : at[0] + n;
    const m = to - from + 1;
    if (m < 3) continue;
    if (m > maxPocketPoints) return false;
    const start = w.at;
    const area = w.area;
    const pattern = patterns.get(m);
    if (pattern) {
      // The steps of the pattern, each triangle checked: the one loop most of a cap runs through.
      let i = from;
      let j = to;
      let end = start;
      let sum = area;
      for (let t = 0; t < m - 2; t++) {
        const p = ids[i];
        const q = ids[j];
        const c = pattern[t] === 0 ? ids[++i] : ids[--j];
        const px = xy[2 * p];
        const py = xy[2 * p + 1];
        const d = (xy[2 * c] - px) * (xy[2 * q + 1] - py) - (xy[2 * c + 1] - py) * (xy[2 * q] - px);
        if (!(d > w.eps)) break;
        faces[end] = p;
        faces[end + 1] = c;
        faces[end + 2] = q;
        end += 3;
        sum += d;
      }
      if (end === start + 3 * (m - 2)) {
        w.at = end;
        w.area = sum;
        continue;
      }
    }
    if (scratch.length < m) scratch = new Uint8Array(m);
    if (zip(w, ids, from, m - 2, to, -1, m - 2, m - 2, scratch)) {
      if (!pattern) patterns.set(m, scratch.slice(0, m - 2));
      continue;
    }
    w.at = start;
    w.area = area;
    if (!earCut(w, ids, from, m)) return false;
  }
  return true;
}

/** The ring's points at the corner positions, or all of them; twice over. */
function polygonOf(ring: Ring, at: Int32Array | null): Int32Array {
  if (!at) return ring.ids;
  const out = new Int32Array(2 * at.length);
  for (let i = 0; i < at.length; i++) out[i] = out[i + at.length] = ring.ids[at[i]];
  return out;
}

/** What a cap's outer contour contributes, the same whatever hole it has. */
interface OuterPart {
  /** The triangles of its merged points and pockets. */
  faces: Uint32Array;
  area: number;
  /** The polygon left, twice over, and its points. */
  polygon: Int32Array;
  n: number;
  /** Twice the area the contour encloses; the squared radius of its farthest point. */
  ringArea: number;
  hi: number;
}

// A gear's cap and its rim recess's share one outline: what it contributes is worked out once.
const outerParts = new WeakMap<Float64Array, OuterPart | null>();

function outerPart(outer: Float64Array, triangles: number): OuterPart | null {
  const n = outer.length / 2;
  const w = work(outer, new Uint32Array(3 * triangles), 0, 0, 0);
  const ring = walkRing(w, 0, n);
  if (!ring || !(ring.area > 0)) return null;
  w.eps = 1e-12 * ring.hi;
  const convex = isConvex(w, ring, 1);
  const at = convex ? null : corners(ring, true);
  if (!convex && !(at && cutPockets(w, ring, at))) return null;
  return {
    faces: w.faces.slice(0, w.at),
    area: w.area,
    polygon: polygonOf(ring, at),
    n: at ? at.length : ring.n,
    ringArea: ring.area,
    hi: ring.hi,
  };
}

/**
 * Triangles (three point indices each, counter-clockwise) tiling the cap bounded by `outer`
 * (x, y pairs, clockwise) and `hole` (counter-clockwise, inside it; its points numbered after
 * the outer's), or null when this way cannot give them. Keep `outer` unchanged once given: what
 * it contributes is kept for it.
 */
export function capTriangles(outer: Float64Array, hole: Float64Array | null): Uint32Array | null {
  const n = outer.length / 2;
  const h = hole ? hole.length / 2 : 0;
  if (!(n >= 3) || n !== Math.floor(n) || (hole && !(h >= 3 && h === Math.floor(h)))) return null;
  // A polygon with one hole takes as many triangles as it has points; without, two fewer.
  const count = hole ? n + h : n - 2;
  let part = outerParts.get(outer);
  if (part === undefined) {
    part = outerPart(outer, n + 2);
    outerParts.set(outer, part);
  }
  if (!part) return null;
  const eps = 1e-12 * part.hi;
  const a = part.polygon;
  const na = part.n;
  const xy = hole ? new Float64Array(outer.length + hole.length) : outer;
  if (hole) {
    xy.set(outer);
    xy.set(hole, outer.length);
  }
  const w = work(xy, new Uint32Array(3 * count), part.faces.length, part.area, eps);
  w.faces.set(part.faces);
  let region = part.ringArea;
  if (hole) {
    const ring = walkRing(w, n, h);
    // A hole reaching past the outer contour's farthest point cannot be inside it.
    if (!ring || !(ring.area < 0) || !(ring.hi < part.hi)) return null;
    region += ring.area;
    const convex = isConvex(w, ring, -1);
    const at = convex ? null : corners(ring, false);
    if (!convex && !(at && cutPockets(w, ring, at))) return null;
    const b = polygonOf(ring, at);
    const nb = at ? at.length : ring.n;
    // The hole walked backwards from its point nearest the outer polygon's first.
    let j0 = 0;
    let best = Infinity;
    const ax = xy[2 * a[0]];
    const ay = xy[2 * a[0] + 1];
    for (let j = 0; j < nb; j++) {
      const d = (xy[2 * b[j]] - ax) ** 2 + (xy[2 * b[j] + 1] - ay) ** 2;
      if (d < best) {
        best = d;
        j0 = j;
      }
    }
    // Chain a from a[0] round to a[0] again; chain b from b[j0] backwards round to it again.
    const both = new Int32Array(na + nb + 2);
    both.set(a.subarray(0, na + 1));
    for (let j = 0; j <= nb; j++) both[na + 1 + j] = b[(j0 - j + nb) % nb];
    if (!zip(w, both, 0, na, na + 1, 1, nb, na + nb, new Uint8Array(na + nb))) return null;
  } else {
    for (let k = 1; k + 1 < na; k++) {
      const c = cross(xy, a[0], a[k], a[k + 1]);
      if (!(c > eps)) return null;
      put(w, a[0], a[k], a[k + 1], c);
    }
  }
  // The construction's own check: as many triangles as the region takes, and their areas
  // adding up to the region's.
  if (w.at !== w.faces.length || !(region > 0) || !(Math.abs(w.area - region) <= 1e-9 * region)) return null;
  return w.faces;
}
