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

/**
 * Up to `size` workers, `ready` of them started at once (they load the library while the page builds
 * the bodies), the others when every one before is busy; a join goes to an idle worker, else to the
 * one with the fewest triangles still to join. Null where the page has no workers.
 */
export function joinInWorkers(size = joinWorkerCount(globalThis.navigator?.hardwareConcurrency), ready = 1): JoinRoad | null {
  if (typeof Worker !== 'function') return null;
  const lanes: Lane[] = [];
  let next = 0;

  const settle = (lane: Lane, id: number, result: JoinResult) => {
    const job = lane.waiting.get(id);
    if (!job) return;
    lane.waiting.delete(id);
    lane.load -= job.load;
    job.answer(result);
  };
  const failLane = (lane: Lane, reason: string) => {
    for (const id of [...lane.waiting.keys()]) settle(lane, id, failure(reason));
  };
  const startLane = (): Lane | null => {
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
      failLane(lane, `the joining worker failed: ${event.message || 'it did not start'}`);
    };
    lanes.push(lane);
    return lane;
  };
  const laneFor = (): Lane | null => {
    const idle = lanes.find((l) => l.waiting.size === 0);
    if (idle) return idle;
    if (lanes.length < size) {
      const started = startLane();
      if (started) return started;
    }
    return lanes.reduce<Lane | null>((best, l) => (best === null || l.load < best.load ? l : best), null);
  };
  if (!startLane()) return null;
  while (lanes.length < Math.min(size, ready) && startLane());

  return {
    join(pieces) {
      const lane = laneFor();
      if (!lane) return Promise.resolve(failure('no joining worker'));
      const id = next++;
      const load = pieces.reduce((n, p) => n + p.length / 9, 0);
      return new Promise((answer) => {
        lane.waiting.set(id, { answer, load });
        lane.load += load;
        // The pieces are built for this export alone: their arrays move to the worker.
        lane.worker.postMessage({ id, pieces } satisfies JoinRequest, pieces.map((p) => p.buffer));
      });
    },
    close() {
      for (const lane of lanes) {
        lane.worker.terminate();
        failLane(lane, 'the export ended');
      }
    },
  };
}
