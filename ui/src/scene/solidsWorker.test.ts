import { Worker } from 'node:worker_threads';
import { afterAll, describe, expect, it } from 'vitest';
import { buildPartSolids, type PartSolidsRequest, type SolidsAnswer } from '../geometry/solids/partSolids';
import { buildsOffThread } from './solidsBuilds';

const deg = (d: number) => (d * Math.PI) / 180;
const requests: PartSolidsRequest[] = [
  {
    kind: 'gear',
    teeth: 57,
    moduleMm: 1,
    pressureAngleRad: deg(20),
    extrudeDepth: 12,
    boreMm: 5,
    helixAngleRad: deg(-18),
    backlash: 0.05,
    undercut: false,
    K: 1,
    recess: { capDepthMm: 1.5, innerEdgeMm: 7, outerEdgeMm: 22 },
  },
  { kind: 'ring', teeth: 300, moduleMm: 1, pressureAngleRad: deg(20), extrudeDepth: 20, backlash: 0, ringThickness: 5, wideTipFillets: true, K: 1, helixAngleRad: deg(12) },
  { kind: 'gear', teeth: 0, moduleMm: 1, pressureAngleRad: deg(20), extrudeDepth: 12, boreMm: 0, helixAngleRad: 0, backlash: 0, undercut: false, K: 1, recess: null },
];

// The thread loads TypeScript through tsx, as the benchmarks and browser tests do.
const host = new URL('./testFixtures/workerHost.ts', import.meta.url).href;
const tsx = new URL('../../node_modules/tsx/dist/esm/api/index.mjs', import.meta.url).href;
const worker = new Worker(new URL(`data:text/javascript,${encodeURIComponent(`(await import(${JSON.stringify(tsx)})).register(); await import(${JSON.stringify(host)});`)}`));
const ready = new Promise<void>((resolve, reject) => {
  worker.once('message', () => resolve());
  worker.once('error', reject);
});
const ask = (id: number, request: PartSolidsRequest) =>
  new Promise<SolidsAnswer>((resolve) => {
    const onAnswer = (a: SolidsAnswer) => {
      if (a.id !== id) return;
      worker.off('message', onAnswer);
      resolve(a);
    };
    worker.on('message', onAnswer);
    worker.postMessage({ id, request });
  });
afterAll(() => worker.terminate());

describe('the solids worker', () => {
  it('answers each build with the arrays a build on this thread gives', async () => {
    await ready;
    const answers = await Promise.all(requests.map((r, i) => ask(i + 1, r)));
    for (const [i, answer] of answers.entries()) {
      const here = buildPartSolids(requests[i]);
      expect(answer.id).toBe(i + 1);
      expect(answer.result!.outerRadius).toBe(here.outerRadius);
      expect(answer.result!.solids.length).toBe(here.solids.length);
      answer.result!.solids.forEach((s, j) => {
        const h = here.solids[j];
        expect(s.position).toBeInstanceOf(Float32Array);
        expect(s.index).toBeInstanceOf(Uint32Array);
        expect(s.groups).toEqual(h.groups);
        for (const name of ['position', 'index'] as const) {
          const mine: ArrayLike<number> = h[name];
          expect(s[name].length).toBe(mine.length);
          expect(Array.prototype.findIndex.call(s[name], (v: number, k: number) => !Object.is(v, mine[k]))).toBe(-1);
        }
      });
    }
    // The large ring and the helical gear with its recess are for the worker, the empty one is not.
    expect(requests.map(buildsOffThread)).toEqual([true, true, false]);
  });
});
