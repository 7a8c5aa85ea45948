import { buildExportBodies } from './src/export/bodies';
import { sampleTrains } from './src/export/sampleTrains';
import { forEachWorldTriangle } from './src/export/triangles';
const bodies = buildExportBodies(sampleTrains['planet-bridges'])!;
const b = bodies.find((x) => x.name === 'planet1_2')!;
const f = (v: number) => Math.fround(v);
let n = 0;
forEachWorldTriangle(b.group, (a, bb, c) => {
  const same = (p: any, q: any) => f(p.x) === f(q.x) && f(p.y) === f(q.y) && f(p.z) === f(q.z);
  if (same(a, bb) || same(bb, c) || same(a, c)) { if (n++ < 3) console.log(a.toArray(), bb.toArray(), c.toArray()); }
});
console.log('degenerate', n);
