// How an extruded solid differs from the one three.js's ExtrudeGeometry built: each fault as
// text, none when they show the same surface. Test use only.
//
// The walls must be the old ones triangle for triangle. The caps may be triangulated otherwise,
// but must tile the same region: the same points, every triangle facing out as the old cap's do,
// the same area; and the whole solid must be closed, every edge in exactly one triangle each way,
// with the old solid's bounds and volume.
import { BufferAttribute, BufferGeometry } from 'three';
import type { SolidArrays } from '../extrusion';

/** The solid's triangles one by one, and the flat normal of each at its corners. */
export function looseTriangles(s: SolidArrays): { position: ArrayLike<number>; normal: ArrayLike<number> } {
  const indexed = new BufferGeometry();
  indexed.setAttribute('position', new BufferAttribute(s.position, 3));
  indexed.setIndex(new BufferAttribute(s.index, 1));
  const loose = indexed.toNonIndexed();
  loose.computeVertexNormals();
  return { position: loose.getAttribute('position').array, normal: loose.getAttribute('normal').array };
}

const worstGap = (a: ArrayLike<number>, b: ArrayLike<number>, from: number, to: number, bFrom: number) => {
  let worst = 0;
  for (let i = from; i < to; i++) worst = Math.max(worst, Math.abs(a[i] - b[bFrom + i - from]));
  return worst;
};

/** Per triangle of a loose position array: twice its area along z and its share of the volume. */
function measure(p: ArrayLike<number>, from: number, to: number) {
  let zArea = 0;
  let volume = 0;
  for (let t = from; t < to; t++) {
    const o = 9 * t;
    const [ax, ay, az, bx, by, bz, cx, cy, cz] = [p[o], p[o + 1], p[o + 2], p[o + 3], p[o + 4], p[o + 5], p[o + 6], p[o + 7], p[o + 8]];
    zArea += (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    volume += (ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx)) / 6;
  }
  return { zArea, volume };
}

const key = (p: ArrayLike<number>, i: number) => `${p[3 * i]} ${p[3 * i + 1]} ${p[3 * i + 2]}`;

/** `unit`: a length the solid's positions are measured against (a gear's module). */
export function surfaceFaults(now: SolidArrays, old: BufferGeometry, unit: number): string[] {
  const faults: string[] = [];
  const oldPos = old.getAttribute('position').array;
  const oldGroups = old.groups.map((g) => [g.start, g.count, g.materialIndex ?? 0]);
  if (oldPos.length === 0 || now.index.length === 0) {
    if (oldPos.length !== 0 || now.index.length !== 0) faults.push(`${now.index.length / 3} triangles against ${oldPos.length / 9} before`);
    return faults;
  }
  const [caps, walls] = [now.groups.slice(0, 3), now.groups.slice(3, 6)];
  if (now.groups.length !== 6 || oldGroups.length !== 2 || caps[0] !== 0 || walls[0] !== caps[1] || walls[0] + walls[1] !== now.index.length) {
    return [`groups ${JSON.stringify(now.groups)} against ${JSON.stringify(oldGroups)} before`];
  }
  if (caps[2] !== oldGroups[0][2] || walls[2] !== oldGroups[1][2] || walls[1] !== oldGroups[1][1]) {
    faults.push(`groups ${JSON.stringify(now.groups)} against ${JSON.stringify(oldGroups)} before`);
  }
  const loose = looseTriangles(now);
  const capTriangles = caps[1] / 3;
  const oldCapTriangles = oldGroups[0][1] / 3;
  const triangles = now.index.length / 3;

  // The walls, triangle for triangle.
  if (walls[1] === oldGroups[1][1]) {
    const position = worstGap(loose.position, oldPos, 9 * capTriangles, 9 * triangles, 9 * oldCapTriangles) / unit;
    const normal = worstGap(loose.normal, (old.getAttribute('normal')?.array ?? []), 9 * capTriangles, 9 * triangles, 9 * oldCapTriangles);
    if (!(position <= 1e-9)) faults.push(`the walls' corners lie up to ${position} modules from the old ones`);
    if (!(normal <= 1e-6)) faults.push(`the walls' normals differ by up to ${normal}`);
  }

  // The caps: the bottom one first, then the top one, in each solid.
  let size = 0;
  for (let i = 0; i < oldPos.length; i++) size = Math.max(size, Math.abs(oldPos[i]));
  const flat = 1e-9 * size * size;
  const halves = [
    [0, capTriangles / 2, 0, oldCapTriangles / 2, 'bottom'],
    [capTriangles / 2, capTriangles, oldCapTriangles / 2, oldCapTriangles, 'top'],
  ] as const;
  for (const [from, to, oldFrom, oldTo, name] of halves) {
    const was = measure(oldPos, oldFrom, oldTo);
    const is = measure(loose.position, from, to);
    if (!(Math.abs(is.zArea - was.zArea) <= 1e-9 * Math.abs(was.zArea))) faults.push(`the ${name} cap covers ${is.zArea / 2}, before ${was.zArea / 2}`);
    const facing = Math.sign(was.zArea);
    let turned = 0;
    for (let t = from; t < to; t++) {
      const a = measure(loose.position, t, t + 1).zArea * facing;
      if (a < -flat && new Set([0, 1, 2].map((k) => key(loose.position, 3 * t + k))).size === 3) turned++;
    }
    if (turned > 0) faults.push(`${turned} triangles of the ${name} cap face the other way`);
    const points = (p: ArrayLike<number>, a: number, b: number) => new Set(Array.from({ length: 3 * (b - a) }, (_, k) => key(p, 3 * a + k)));
    const [pointsNow, pointsThen] = [points(loose.position, from, to), points(oldPos, oldFrom, oldTo)];
    const missing = [...pointsThen].filter((p) => !pointsNow.has(p)).length;
    const added = [...pointsNow].filter((p) => !pointsThen.has(p)).length;
    if (missing || added) faults.push(`the ${name} cap lacks ${missing} of the old cap's points and adds ${added}`);
  }

  // Closed: every edge between two places in exactly one triangle each way.
  const place = new Map<string, number>();
  const placeOf = (i: number) => {
    const k = key(now.position, i);
    let p = place.get(k);
    if (p === undefined) place.set(k, (p = place.size));
    return p;
  };
  const edges = new Map<number, number>();
  const places = now.position.length / 3;
  for (let t = 0; t < triangles; t++) {
    const [a, b, c] = [0, 1, 2].map((k) => placeOf(now.index[3 * t + k]));
    if (a === b || b === c || c === a) continue;
    for (const [p, q] of [
      [a, b],
      [b, c],
      [c, a],
    ]) {
      edges.set(p * places + q, (edges.get(p * places + q) ?? 0) + 1);
    }
  }
  let open = 0;
  for (const [e, n] of edges) if (n !== 1 || edges.get((e % places) * places + Math.floor(e / places)) !== 1) open++;
  if (open > 0) faults.push(`${open} edges are not in exactly one triangle each way`);

  // The same bounds and volume.
  const bounds = (p: ArrayLike<number>) => [0, 1, 2].flatMap((k) => {
    let lo = Infinity;
    let hi = -Infinity;
    for (let i = k; i < p.length; i += 3) {
      lo = Math.min(lo, p[i]);
      hi = Math.max(hi, p[i]);
    }
    return [lo, hi];
  });
  const [boundsNow, boundsThen] = [bounds(loose.position), bounds(oldPos)];
  if (worstGap(boundsNow, boundsThen, 0, 6, 0) > 1e-9 * unit) faults.push(`bounds ${boundsNow} against ${boundsThen} before`);
  const [volumeNow, volumeThen] = [measure(loose.position, 0, triangles).volume, measure(oldPos, 0, oldPos.length / 9).volume];
  if (!(Math.abs(volumeNow - volumeThen) <= 1e-9 * Math.abs(volumeThen))) faults.push(`volume ${volumeNow} against ${volumeThen} before`);
  return faults;
}
