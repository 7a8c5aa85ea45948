// Times STL and DXF export of a one-stage and a four-stage train in Node (no page, no renderer):
// bodies, texts and the stored ZIP, as the export actions run them. Run: npx tsx bench/export.bench.ts

import { exportDxfZip, exportStlZip } from '../src/export/exportZip';
import { sampleTrains } from '../src/export/sampleTrains';

const rounds = Number(process.env.ROUNDS ?? 5);
const trains = ['one-stage', 'four-stages'] as const;

async function timeOne(format: 'stl' | 'dxf', name: (typeof trains)[number]) {
  const run = format === 'stl' ? exportStlZip : exportDxfZip;
  let size = 0;
  const times: number[] = [];
  for (let i = 0; i < rounds + 1; i++) {
    const t0 = performance.now();
    await run(sampleTrains[name], { fileName: 'bench.zip', download: (bytes) => (size = bytes.length) });
    if (i > 0) times.push(performance.now() - t0); // the first round warms the JIT
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], best: times[0], size };
}

const results: Record<string, { median: number; best: number; size: number }> = {};
for (const name of trains) for (const format of ['stl', 'dxf'] as const) results[`${name} ${format}`] = await timeOne(format, name);
const base = results['one-stage stl'].median;
console.log(`export benchmark, ${rounds} rounds each (median, best, archive size, ratio to one-stage STL)`);
for (const [key, r] of Object.entries(results)) {
  console.log(
    `${key.padEnd(16)} ${r.median.toFixed(0).padStart(6)} ms ${r.best.toFixed(0).padStart(6)} ms ${(r.size / 1e6).toFixed(2).padStart(7)} MB  x${(r.median / base).toFixed(2)}`,
  );
}
