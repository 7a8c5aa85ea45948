// The gear and ring solids of each train's view, built by the solids builder from nothing (no kept
// outline or cap) and again as parts asking for the same do, against the solids as three.js's
// ExtrudeGeometry built them before; the builds taken in turn, in one process. Run:
// npx tsx bench/solids.bench.ts

import { exampleIds } from '../src/editor/examples';
import { forgetKept } from '../src/geometry/solids/extrusion';
import { buildPartSolids, partSolidsKey } from '../src/geometry/solids/partSolids';
import { partSolidsBefore } from '../src/geometry/solids/testFixtures/extrudedSolidsBefore';
import { trainRequests } from '../src/scene/testFixtures/trainSolids';

const rounds = Number(process.env.GIRANDEL_ROUNDS ?? 7);
const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const timed = (run: () => void) => {
  const t = performance.now();
  run();
  return performance.now() - t;
};

for (const train of ['default', ...exampleIds]) {
  // Parts asking for the same solids share them in the view: each distinct one is built once.
  const requests = [...new Map(trainRequests(train).map((r) => [partSolidsKey(r), r])).values()];
  const times = { before: [] as number[], cold: [] as number[], kept: [] as number[] };
  let vertices = 0;
  for (let round = 0; round < rounds; round++) {
    times.before.push(timed(() => requests.forEach((r) => partSolidsBefore(r))));
    forgetKept();
    times.cold.push(
      timed(() => {
        vertices = requests.reduce((n, r) => n + buildPartSolids(r).solids.reduce((m, s) => m + s.position.length / 3, 0), 0);
      }),
    );
    times.kept.push(timed(() => requests.forEach((r) => buildPartSolids(r))));
  }
  const [b, c, k] = [median(times.before), median(times.cold), median(times.kept)];
  console.log(
    `${train.padEnd(7)} ${String(requests.length).padStart(3)} distinct solids, ${(vertices / 1000).toFixed(0).padStart(4)}k vertices: ` +
      `before ${b.toFixed(1).padStart(6)} ms, now ${c.toFixed(1).padStart(5)} ms from nothing (${(b / c).toFixed(1)} times faster), ` +
      `${k.toFixed(1).padStart(5)} ms with outlines and caps kept  (medians of ${rounds})`,
  );
}
