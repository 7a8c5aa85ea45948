// What keeps a set of triangles from tiling a flat region bounded by rings: each fault as text,
// none when the triangles tile it. Test use only.
//
// Triangles tile the region when none of them is turned over, every ring edge lies in exactly
// one of them, taken the way the rings run, and every other edge in exactly two, once each way:
// the triangles covering a point then number the rings' winding number about it. Points closer
// than float noise count as one (an edge between them has no length and needs no triangle),
// and a triangle left without area by that counts as none.

export interface FlatTriangles {
  /** x, y of every point. */
  xy: ArrayLike<number>;
  /** Points in each ring, outer contour first; the rings run with the region on their right. */
  rings: readonly number[];
  /** Three point indices per triangle, counter-clockwise. */
  faces: ArrayLike<number>;
}

export function tilingFaults({ xy, rings, faces }: FlatTriangles, limit = 10): string[] {
  const faults: string[] = [];
  const fault = (text: string) => {
    if (faults.length < limit) faults.push(text);
  };
  const points = xy.length / 2;
  let scale = 0;
  for (let i = 0; i < xy.length; i++) scale = Math.max(scale, Math.abs(xy[i]));
  const close = (a: number, b: number) => Math.hypot(xy[2 * a] - xy[2 * b], xy[2 * a + 1] - xy[2 * b + 1]) <= 1e-9 * scale;
  // Each point stands for the run of points within noise of it along its ring.
  const rep = new Int32Array(points);
  let regionArea = 0;
  const boundary = new Map<string, number>();
  for (let r = 0, off = 0; r < rings.length; off += rings[r++]) {
    const n = rings[r];
    let start = 0;
    while (start < n && close(off + start, off + ((start + n - 1) % n))) start++;
    for (let k = 0; k < n; k++) {
      const i = off + ((start + k) % n);
      rep[i] = k > 0 && close(i, off + ((start + k - 1) % n)) ? rep[off + ((start + k - 1) % n)] : i;
    }
    for (let i = 0; i < n; i++) {
      const a = off + i;
      const b = off + ((i + 1) % n);
      regionArea -= (xy[2 * a] * xy[2 * b + 1] - xy[2 * b] * xy[2 * a + 1]) / 2;
      // Walked backwards, the region is on the left: the edge a triangle must take.
      if (rep[a] !== rep[b]) boundary.set(`${rep[b]} ${rep[a]}`, (boundary.get(`${rep[b]} ${rep[a]}`) ?? 0) + 1);
    }
  }
  const used = new Set<number>();
  const edges = new Map<string, number>();
  let area = 0;
  const flatArea = 1e-12 * scale * scale;
  for (let t = 0; t < faces.length / 3; t++) {
    const [a, b, c] = [faces[3 * t], faces[3 * t + 1], faces[3 * t + 2]];
    if (![a, b, c].every((v) => Number.isInteger(v) && v >= 0 && v < points)) {
      fault(`triangle ${t} names a point that is not there: ${a} ${b} ${c}`);
      continue;
    }
    used.add(rep[a]).add(rep[b]).add(rep[c]);
    const doubled = (xy[2 * b] - xy[2 * a]) * (xy[2 * c + 1] - xy[2 * a + 1]) - (xy[2 * b + 1] - xy[2 * a + 1]) * (xy[2 * c] - xy[2 * a]);
    area += doubled / 2;
    const [ra, rb, rc] = [rep[a], rep[b], rep[c]];
    if (ra === rb || rb === rc || rc === ra) continue;
    if (doubled < -flatArea) fault(`triangle ${t} (${a} ${b} ${c}) is turned over: twice its area ${doubled}`);
    for (const [p, q] of [
      [ra, rb],
      [rb, rc],
      [rc, ra],
    ]) {
      edges.set(`${p} ${q}`, (edges.get(`${p} ${q}`) ?? 0) + 1);
    }
  }
  for (const [edge, n] of boundary) {
    if (n !== 1) fault(`ring edge ${edge} is in the rings ${n} times`);
    else if (edges.get(edge) !== 1) fault(`ring edge ${edge} lies in ${edges.get(edge) ?? 0} triangles, not 1`);
  }
  for (const [edge, n] of edges) {
    if (boundary.has(edge)) continue;
    const [p, q] = edge.split(' ');
    const back = edges.get(`${q} ${p}`) ?? 0;
    if (boundary.has(`${q} ${p}`)) fault(`ring edge ${q} ${p} is also taken against the ring's way`);
    else if (n !== 1 || back !== 1) fault(`inner edge ${edge} lies in ${n} triangles this way and ${back} the other`);
  }
  for (let i = 0; i < points; i++) if (rep[i] === i && !used.has(i)) fault(`point ${i} is in no triangle`);
  if (!(Math.abs(area - regionArea) <= 1e-9 * Math.abs(regionArea))) fault(`the triangles cover ${area}, the region ${regionArea}`);
  return faults;
}
