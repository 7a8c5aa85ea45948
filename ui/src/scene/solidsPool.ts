// A few workers building gear and ring solids side by side, each build sent to the one with the
// least work waiting. A worker that fails (its script does not load, it throws) is dropped, and
// what it had not answered is built on the page's thread; with no worker at all, every build is.
import { buildPartSolids, partSolidsCost, type PartSolids, type PartSolidsRequest, type SolidsAnswer, type SolidsMessage } from '../geometry/solids/partSolids';

/** What the pool needs of a worker: a browser's Worker, or a stand-in in tests. */
export interface SolidsWorkerLike {
  postMessage(message: SolidsMessage): void;
  onmessage: ((e: { data: SolidsAnswer }) => void) | null;
  onerror: ((e: { preventDefault(): void }) => void) | null;
  terminate(): void;
}

export interface SolidsPool {
  build(request: PartSolidsRequest): Promise<PartSolids>;
  /** Workers still running. */
  size(): number;
}

interface Slot {
  worker: SolidsWorkerLike;
  /** Summed cost of the builds sent and not answered. */
  load: number;
}

interface Pending {
  request: PartSolidsRequest;
  slot: Slot;
  cost: number;
  done: (solids: PartSolids) => void;
}

export function createSolidsPool(start: () => SolidsWorkerLike | null, size: number, buildHere: (r: PartSolidsRequest) => PartSolids = buildPartSolids): SolidsPool {
  const slots: Slot[] = [];
  const pending = new Map<number, Pending>();
  let nextId = 1;

  const drop = (slot: Slot) => {
    const at = slots.indexOf(slot);
    if (at < 0) return;
    slots.splice(at, 1);
    slot.worker.onmessage = null;
    slot.worker.onerror = null;
    slot.worker.terminate();
    const left = [...pending].filter(([, p]) => p.slot === slot);
    for (const [id] of left) pending.delete(id);
    for (const [, p] of left) p.done(buildHere(p.request));
  };

  for (let i = 0; i < size; i++) {
    let worker: SolidsWorkerLike | null = null;
    try {
      worker = start();
    } catch {
      worker = null;
    }
    if (!worker) continue;
    const slot: Slot = { worker, load: 0 };
    slots.push(slot);
    worker.onmessage = (e) => {
      const p = pending.get(e.data.id);
      if (!p) return;
      pending.delete(e.data.id);
      slot.load -= p.cost;
      p.done(e.data.result ?? buildHere(p.request));
    };
    worker.onerror = (e) => {
      e.preventDefault();
      drop(slot);
    };
  }

  return {
    build(request) {
      return new Promise((resolve) => {
        if (slots.length === 0) {
          resolve(buildHere(request));
          return;
        }
        const slot = slots.reduce((a, b) => (b.load < a.load ? b : a));
        const id = nextId++;
        const cost = Math.max(1, partSolidsCost(request));
        slot.load += cost;
        pending.set(id, { request, slot, cost, done: resolve });
        try {
          slot.worker.postMessage({ id, request });
        } catch {
          drop(slot);
        }
      });
    },
    size: () => slots.length,
  };
}
