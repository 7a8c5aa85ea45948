// Volumes of closed triangle surfaces by casting rays along z through a grid, counting how often
// each ray has entered and left: where any surface holds the ray inside, it is inside their union.
// Two sets of surfaces measured on the same rays differ only where their shapes do.

export interface RayGrid {
  x0: number;
  y0: number;
  step: number;
  n: number;
}

/** Triangle corners, nine numbers per triangle. */
export type Corners = ArrayLike<number>;

export function boundsGrid(surfaces: readonly Corners[], n = 600): RayGrid {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const s of surfaces) {
    for (let i = 0; i + 2 < s.length; i += 3) {
      minX = Math.min(minX, s[i]);
      maxX = Math.max(maxX, s[i]);
      minY = Math.min(minY, s[i + 1]);
      maxY = Math.max(maxY, s[i + 1]);
    }
  }
  const step = Math.max(maxX - minX, maxY - minY) / n;
  // An odd offset keeps rays off the grid-aligned edges and vertices the solids are full of.
  return { x0: minX - 0.5 * step + step * 0.3183098861837907, y0: minY - 0.5 * step + step * 0.2718281828459045, step, n: n + 2 };
}

/** The volume inside at least one of the surfaces, on the given rays. */
export function unionRayVolume(surfaces: readonly Corners[], grid: RayGrid): number {
  const { x0, y0, step, n } = grid;
  const rays = n * n;
  const counts = new Int32Array(rays + 1);
  const visit = (fill: ((ray: number, z: number, sign: number) => void) | null) => {
    for (const s of surfaces) {
      for (let t = 0; t + 8 < s.length; t += 9) {
        const ax = s[t], ay = s[t + 1], az = s[t + 2];
        const bx = s[t + 3], by = s[t + 4], bz = s[t + 5];
        const cx = s[t + 6], cy = s[t + 7], cz = s[t + 8];
        const area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (area === 0) continue;
        // Seen from above, an outward face turning counter-clockwise is one the ray leaves by.
        const sign = area > 0 ? -1 : 1;
        const i0 = Math.max(0, Math.ceil((Math.min(ax, bx, cx) - x0) / step));
        const i1 = Math.min(n - 1, Math.floor((Math.max(ax, bx, cx) - x0) / step));
        const j0 = Math.max(0, Math.ceil((Math.min(ay, by, cy) - y0) / step));
        const j1 = Math.min(n - 1, Math.floor((Math.max(ay, by, cy) - y0) / step));
        for (let j = j0; j <= j1; j++) {
          const y = y0 + j * step;
          for (let i = i0; i <= i1; i++) {
            const x = x0 + i * step;
            const u = ((bx - x) * (cy - y) - (by - y) * (cx - x)) / area;
            const v = ((cx - x) * (ay - y) - (cy - y) * (ax - x)) / area;
            const w = 1 - u - v;
            if (u < 0 || v < 0 || w < 0) continue;
            const ray = j * n + i;
            if (fill) fill(ray, u * az + v * bz + w * cz, sign);
            else counts[ray + 1]++;
          }
        }
      }
    }
  };
  visit(null);
  for (let r = 0; r < rays; r++) counts[r + 1] += counts[r];
  const zs = new Float64Array(counts[rays]);
  const signs = new Int8Array(counts[rays]);
  const next = counts.slice(0, rays);
  visit((ray, z, sign) => {
    const k = next[ray]++;
    zs[k] = z;
    signs[k] = sign;
  });
  let length = 0;
  const order: number[] = [];
  for (let r = 0; r < rays; r++) {
    const from = counts[r];
    const to = counts[r + 1];
    if (to - from < 2) continue;
    order.length = 0;
    for (let k = from; k < to; k++) order.push(k);
    order.sort((a, b) => zs[a] - zs[b]);
    let inside = 0;
    let enteredAt = 0;
    for (const k of order) {
      const before = inside;
      inside += signs[k];
      if (before <= 0 && inside > 0) enteredAt = zs[k];
      else if (before > 0 && inside <= 0) length += zs[k] - enteredAt;
    }
  }
  return length * step * step;
}

/** The exact volume a closed, outward-wound surface encloses (the divergence theorem). */
export function enclosedVolume(corners: Corners): number {
  let six = 0;
  for (let t = 0; t + 8 < corners.length; t += 9) {
    const ax = corners[t], ay = corners[t + 1], az = corners[t + 2];
    const bx = corners[t + 3], by = corners[t + 4], bz = corners[t + 5];
    const cx = corners[t + 6], cy = corners[t + 7], cz = corners[t + 8];
    six += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
  }
  return six / 6;
}
