// The 3D view in headless Chromium at 1280 x 720: per train and look, the time from mounting to the
// renderer handed over (every solid built), the first frame, the triangles drawn; for the largest
// example, the frame cost of the turning scene against bare three.js scenes drawing the same meshes,
// once with the same materials, lights and environment and once with one plain material, in the
// same run. Run: npm run bench:scene

import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, startStaticServer } from '../e2e/harness';
import type { SceneBenchOptions, SceneBenchResult } from './scene/sceneBench';

const here = fileURLToPath(new URL('.', import.meta.url));
execFileSync('npx', ['vite', 'build', '--config', resolve(here, 'scene/vite.config.ts')], { stdio: 'inherit', cwd: resolve(here, '..') });

const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length === 0 ? NaN : s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const server = await startStaticServer(resolve(here, 'scene/dist'));
const session = await launchChromium();
try {
  const page = await session.context.newPage();
  await page.setViewportSize({ width: 1280, height: 720 });
  page.setDefaultTimeout(300_000);
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl?.getExtension('WEBGL_debug_renderer_info');
    return info ? String(gl!.getParameter(info.UNMASKED_RENDERER_WEBGL)) : 'unknown';
  });
  console.log(`renderer: ${renderer}`);
  const measure = async (options: SceneBenchOptions): Promise<SceneBenchResult> => {
    await page.goto(server.url);
    await page.waitForSelector('html[data-bench-ready="true"]');
    return page.evaluate((o) => (window as unknown as { sceneBench: (o: SceneBenchOptions) => Promise<SceneBenchResult> }).sceneBench(o), options);
  };
  const profiled = process.env.GIRANDEL_PROFILE;
  if (profiled) {
    // GIRANDEL_PROFILE=EX3 prints where the mounting of that train spends its time, and stops.
    await page.goto(server.url);
    await page.waitForSelector('html[data-bench-ready="true"]');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
    await page.evaluate((o) => (window as unknown as { sceneBench: (o: SceneBenchOptions) => Promise<SceneBenchResult> }).sceneBench(o), { train: profiled, look: 'solid', frames: 0, blocks: 0 } as SceneBenchOptions);
    const { profile } = await cdp.send('Profiler.stop');
    const self = new Map<string, number>();
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    profile.samples!.forEach((id, i) => {
      const f = byId.get(id)!.callFrame;
      const key = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber + 1}`;
      self.set(key, (self.get(key) ?? 0) + profile.timeDeltas![i] / 1000);
    });
    for (const [key, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 30)) console.log(`${ms.toFixed(1).padStart(8)} ms  ${key}`);
    process.exit(0);
  }
  // GIRANDEL_FRAMES_ONLY=1 skips the builds and measures the frame cost alone.
  for (const look of process.env.GIRANDEL_FRAMES_ONLY ? [] : (['solid', 'metallic'] as const)) {
    for (const train of ['empty', 'default', 'EX1', 'EX2', 'EX3', 'EX4']) {
      const builds: number[] = [];
      let last: SceneBenchResult | null = null;
      for (let round = 0; round < 5; round++) {
        last = await measure({ train, look, frames: 0, blocks: 0 });
        builds.push(last.buildMs);
      }
      console.log(
        `${look.padEnd(8)} ${train.padEnd(7)} build ${median(builds).toFixed(0).padStart(5)} ms (median of 5)` +
          `  first frame ${last!.firstFrameMs.toFixed(0).padStart(5)} ms  triangles ${last!.triangles}  meshes ${last!.meshes}`,
      );
    }
  }
  for (const look of ['solid', 'metallic'] as const) {
    const r = await measure({ train: 'EX3', look, frames: 8, blocks: 3 });
    const scene = median(r.sceneFrameMs);
    const same = median(r.sameFrameMs);
    const bare = median(r.bareFrameMs);
    console.log(
      `${look.padEnd(8)} EX3 frame: scene ${scene.toFixed(1)} ms; bare three.js, same materials and environment ${same.toFixed(1)} ms,` +
        ` ratio ${(scene / same).toFixed(2)} (aim <= 1.3); bare three.js, one plain material ${bare.toFixed(1)} ms, ratio ${(scene / bare).toFixed(2)}` +
        ` (medians of ${r.sceneFrameMs.length})`,
    );
  }
} finally {
  await session.close();
  await server.close();
}
