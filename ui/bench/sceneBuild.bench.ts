// How long the 3D view takes from mounting to the renderer handed over (every solid built), per
// train and look, over the empty scene; with a git revision given, that revision's view is built
// too and measured in the same run, its rounds taken in turn with ours.
// Run: npx tsx bench/sceneBuild.bench.ts [revision]   (e.g. main, or a commit)

import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, startStaticServer } from '../e2e/harness';
import { unpackRevision } from './revisionPage';
import type { SceneBenchOptions, SceneBenchResult } from './scene/sceneBench';

const ui = resolve(fileURLToPath(new URL('.', import.meta.url)), '..');
const revision = process.argv[2];
const rounds = Number(process.env.GIRANDEL_ROUNDS ?? 7);

const buildPage = (uiDir: string) => {
  execFileSync('npx', ['vite', 'build', '--config', resolve(uiDir, 'bench/scene/vite.config.ts')], { stdio: 'inherit', cwd: uiDir });
  return resolve(uiDir, 'bench/scene/dist');
};

const pages: { name: string; dist: string }[] = [{ name: 'this', dist: buildPage(ui) }];
if (revision) pages.push({ name: revision, dist: buildPage(unpackRevision(ui, revision, 'bench-revision')) });

const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const servers = await Promise.all(pages.map((p) => startStaticServer(p.dist)));
const session = await launchChromium();
try {
  const page = await session.context.newPage();
  await page.setViewportSize({ width: 1280, height: 720 });
  page.setDefaultTimeout(300_000);
  const measure = async (url: string, options: SceneBenchOptions): Promise<SceneBenchResult> => {
    await page.goto(url);
    await page.waitForSelector('html[data-bench-ready="true"]');
    return page.evaluate((o) => (window as unknown as { sceneBench: (o: SceneBenchOptions) => Promise<SceneBenchResult> }).sceneBench(o), options);
  };
  const trains = ['empty', 'default', 'EX1', 'EX2', 'EX3', 'EX4'];
  for (const look of ['solid', 'metallic'] as const) {
    const builds = new Map<string, number[]>();
    for (let round = 0; round < rounds; round++) {
      for (const train of trains) {
        // Each round takes the pages in turn, first one then the other first, so neither always
        // follows the heavier page and a busy moment of the machine falls on both.
        const order = [...pages.entries()];
        if (round % 2) order.reverse();
        for (const [i, p] of order) {
          const key = `${p.name} ${train}`;
          const r = await measure(servers[i].url, { train, look, frames: 0, blocks: 0 });
          builds.set(key, [...(builds.get(key) ?? []), r.buildMs]);
        }
      }
    }
    for (const p of pages) {
      const empty = median(builds.get(`${p.name} empty`)!);
      const line = trains
        .filter((t) => t !== 'empty')
        .map((t) => `${t} ${(median(builds.get(`${p.name} ${t}`)!) - empty).toFixed(0)}`)
        .join(', ');
      console.log(`${look.padEnd(8)} ${p.name.padEnd(10)} empty ${empty.toFixed(0)} ms; over the empty scene (ms): ${line}  (medians of ${rounds})`);
    }
  }
} finally {
  await session.close();
  await Promise.all(servers.map((s) => s.close()));
}
