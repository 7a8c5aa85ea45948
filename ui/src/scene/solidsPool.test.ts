import { Worker } from 'node:worker_threads';
import { afterAll, describe, expect, it } from 'vitest';
import { buildPartSolids, type PartSolids, type PartSolidsRequest } from '../geometry/solids/partSolids';
import { solidsPoolSize } from './solidsBuilds';
import { createSolidsPool, type SolidsWorkerLike } from './solidsPool';

const deg = (d: number) => (d * Math.PI) / 180;
const gear = (teeth: number, helixDeg: number): PartSolidsRequest => ({
  kind: 'gear',
  teeth,
  moduleMm: 1,
  pressureAngleRad: deg(20),
  extrudeDepth: 10,
  boreMm: teeth > 30 ? 4 : 0,
  helixAngleRad: deg(helixDeg),
  backlash: 0.05,
  undercut: teeth < 20,
  K: 1,
  recess: teeth > 40 ? { capDepthMm: 1.5, innerEdgeMm: 6, outerEdgeMm: teeth * 0.4 } : null,
});
const requests: PartSolidsRequest[] = [
  gear(17, 0),
  gear(45, -15),
  gear(33, 12),
  { kind: 'ring', teeth: 96, moduleMm: 1, pressureAngleRad: deg(20), extrudeDepth: 10, backlash: 0, ringThickness: 5, wideTipFillets: true, K: 1, helixAngleRad: deg(15) },
];

// The solids worker's own module in a Node thread (through tsx), seen by the pool as a browser's
// worker is; or a worker whose script throws as it loads.
const host = new URL('./testFixtures/workerHost.ts', import.meta.url).href;
const tsx = new URL('../../node_modules/tsx/dist/esm/api/index.mjs', import.meta.url).href;
const solidsScript = `(await import(${JSON.stringify(tsx)})).register(); await import(${JSON.stringify(host)});`;
const started: Worker[] = [];
const posts = new Map<SolidsWorkerLike, number>();
function nodeWorker(script: string): SolidsWorkerLike {
  const w = new Worker(new URL(`data:text/javascript,${encodeURIComponent(script)}`));
  started.push(w);
  const like: SolidsWorkerLike = {
    onmessage: null,
    onerror: null,
    postMessage: (m) => {
      posts.set(like, (posts.get(like) ?? 0) + 1);
      w.postMessage(m);
    },
    terminate: () => void w.terminate(),
  };
  w.on('message', (data) => like.onmessage?.({ data }));
  w.on('error', () => like.onerror?.({ preventDefault() {} }));
  return like;
}
afterAll(() => Promise.all(started.map((w) => w.terminate())));

function expectSameArrays(got: PartSolids[]) {
  got.forEach((g, i) => {
    const here = buildPartSolids(requests[i]);
    expect(g.outerRadius).toBe(here.outerRadius);
    expect(g.solids.map((s) => s.groups)).toEqual(here.solids.map((s) => s.groups));
    g.solids.forEach((s, j) => {
      expect(s.position).toBeInstanceOf(Float32Array);
      expect(s.index).toBeInstanceOf(Uint32Array);
      for (const name of ['position', 'index'] as const) {
        const mine: ArrayLike<number> = here.solids[j][name];
        expect(s[name].length).toBe(mine.length);
        expect(Array.prototype.findIndex.call(s[name], (v: number, k: number) => !Object.is(v, mine[k]))).toBe(-1);
      }
    });
  });
}

describe('the solids pool', () => {
  it('spreads the builds over its workers and answers each with the arrays a build on this thread gives', async () => {
    let here = 0;
    const pool = createSolidsPool(() => nodeWorker(solidsScript), 2, (r) => (here++, buildPartSolids(r)));
    expect(pool.size()).toBe(2);
    posts.clear();
    expectSameArrays(await Promise.all(requests.map((r) => pool.build(r))));
    expect(here).toBe(0);
    // Sent by the work waiting, not in turn: the two large solids go to different workers.
    expect([...posts.values()].sort()).toEqual([1, 3]);
  }, 60_000);

  it.each([
    ['cannot start a worker', () => null],
    ['has its worker constructor throw', (): SolidsWorkerLike => {
      throw new Error('no workers here');
    }],
    ['starts a worker whose script fails to load', () => nodeWorker('throw new Error("fails to start")')],
  ])('builds on the page thread what it asked of a worker when it %s', async (_, start) => {
    let here = 0;
    const pool = createSolidsPool(start, 2, (r) => (here++, buildPartSolids(r)));
    expectSameArrays(await Promise.all(requests.map((r) => pool.build(r))));
    expect(here).toBe(requests.length);
    expect(pool.size()).toBe(0);
  }, 60_000);

  it('builds here what a worker could not build, and keeps the worker', async () => {
    const answering: SolidsWorkerLike = {
      onmessage: null,
      onerror: null,
      postMessage: (m) => queueMicrotask(() => answering.onmessage?.({ data: { id: m.id, result: null, error: 'out of memory' } })),
      terminate: () => {},
    };
    const pool = createSolidsPool(() => answering, 1);
    expectSameArrays([await pool.build(requests[0])]);
    expect(pool.size()).toBe(1);
  });

  it('leaves the page a core and takes at most two', () => {
    expect([undefined, 0, 1, 2, 3, 4, 8, 32].map(solidsPoolSize)).toEqual([1, 1, 1, 1, 2, 2, 2, 2]);
  });
});
