// Where a body's pieces are joined: in workers off the page's thread, several bodies at once, or on
// this thread where there are no workers.

import { joinPieces, loadManifold, type JoinResult, type PieceTriangles } from './joinPieces';
import type { JoinAnswer, JoinRequest } from './joinWorker';

export interface JoinRoad {
  join(pieces: PieceTriangles[]): Promise<JoinResult>;
  close(): void;
}

const failure = (reason: string): JoinResult => ({ ok: false, failure: { piece: null, reason } });

/** The library on this thread: where there are no workers (Node, the tests, the archive check). */
export function joinHere(): JoinRoad {
  return {
    async join(pieces) {
      try {
        return joinPieces(await loadManifold(), pieces);
      } catch (error) {
        return failure(`the solid library did not load: ${error instanceof Error ? error.message : String(error)}`);
      }
    },
    close() {},
  };
}

interface Lane {
  worker: Worker;
  waiting: Map<number, { answer: (result: JoinResult) => void; load: number }>;
  /** Triangles still to join. */
  load: number;
}

/** One worker fewer than the machine has cores, for the page itself; four at most. */
export function joinWorkerCount(cores: number | undefined): number {
  return Math.max(1, Math.min(4, Math.floor(cores ?? 2) - 1));
}

/** How long the workers wait, the library loaded, for the next export (STL after DXF, say). */
export const joinWorkersIdleMs = 30_000;

/** The page's joining workers, shared by the exports while any runs and for a while after. */
interface Pool {
  lanes: Lane[];
  exports: number;
  idle: ReturnType<typeof setTimeout> | null;
}

let pool: Pool | null = null;
let nextJob = 0;

function settle(lane: Lane, id: number, result: JoinResult): void {
  const job = lane.waiting.get(id);
  if (!job) return;
  lane.waiting.delete(id);
  lane.load -= job.load;
  job.answer(result);
}

function startLane(into: Pool): Lane | null {
  let worker: Worker;
  try {
    worker = new Worker(new URL('./joinWorker.ts', import.meta.url), { type: 'module' });
  } catch {
    return null;
  }
  const lane: Lane = { worker, waiting: new Map(), load: 0 };
  worker.onmessage = (event: MessageEvent<JoinAnswer>) => settle(lane, event.data.id, event.data.result);
  worker.onerror = (event) => {
    event.preventDefault();
    // A worker that failed is not asked again.
    into.lanes = into.lanes.filter((l) => l !== lane);
    worker.terminate();
    for (const id of [...lane.waiting.keys()]) settle(lane, id, failure(`the joining worker failed: ${event.message || 'it did not start'}`));
  };
  into.lanes.push(lane);
  return lane;
}

function endPool(ended: Pool): void {
  for (const lane of ended.lanes) lane.worker.terminate();
  if (pool === ended) pool = null;
}

/**
 * Up to `size` workers, `ready` of them started at once (they load the library while the page builds
 * the bodies), the others when every one before is busy; a join goes to an idle worker, else to the
 * one with the fewest triangles still to join. Null where the page has no workers.
 */
export function joinInWorkers(size = joinWorkerCount(globalThis.navigator?.hardwareConcurrency), ready = 1): JoinRoad | null {
  if (typeof Worker !== 'function') return null;
  const shared: Pool = pool ?? { lanes: [], exports: 0, idle: null };
  if (shared.idle !== null) clearTimeout(shared.idle);
  shared.idle = null;
  while (shared.lanes.length < Math.min(size, Math.max(1, ready)) && startLane(shared));
  if (shared.lanes.length === 0) return null;
  pool = shared;
  shared.exports++;
  const mine = new Map<number, Lane>();

  const laneFor = (): Lane | null => {
    const idle = shared.lanes.find((l) => l.waiting.size === 0);
    if (idle) return idle;
    if (shared.lanes.length < size) {
      const started = startLane(shared);
      if (started) return started;
    }
    return shared.lanes.reduce<Lane | null>((best, l) => (best === null || l.load < best.load ? l : best), null);
  };
  let closed = false;

  return {
    join(pieces) {
      const lane = closed ? null : laneFor();
      if (!lane) return Promise.resolve(failure('no joining worker'));
      const id = nextJob++;
      const load = pieces.reduce((n, p) => n + p.length / 9, 0);
      return new Promise((answer) => {
        lane.waiting.set(id, { answer, load });
        lane.load += load;
        mine.set(id, lane);
        // The pieces are built for this export alone: their arrays move to the worker.
        lane.worker.postMessage({ id, pieces } satisfies JoinRequest, pieces.map((p) => p.buffer));
      });
    },
    close() {
      if (closed) return;
      closed = true;
      // What this export still waits for is answered now; a worker's late answer finds no one.
      for (const [id, lane] of mine) lane.waiting.get(id)?.answer(failure('the export ended'));
      shared.exports--;
      if (shared.exports === 0) shared.idle = setTimeout(() => endPool(shared), joinWorkersIdleMs);
    },
  };
}
