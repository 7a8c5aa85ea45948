// Builds of gear and ring solids: on the page's thread when they are quick, in a worker when they
// would hold the page up, with the arrays handed over rather than copied.
import { buildPartSolids, partSolidsCost, type PartSolids, type PartSolidsRequest, type SolidsAnswer } from '../geometry/solids/partSolids';

/**
 * Vertices above which a changed part's build goes to the worker: a few milliseconds of building
 * a new outline, so that the frame that shows the change keeps within its time on a slow machine
 * too (a sun of 57 teeth, about 70 000 vertices, takes 15 to 90 ms on the page's thread there).
 */
export const offThreadCost = 20_000;

export const buildsOffThread = (request: PartSolidsRequest): boolean => partSolidsCost(request) > offThreadCost;

let worker: Worker | null | undefined;
let nextId = 1;
const waiting = new Map<number, { request: PartSolidsRequest; done: (solids: PartSolids) => void }>();

function stopWorker() {
  worker?.terminate();
  worker = null;
  // What the worker did not answer is built here instead.
  const left = [...waiting.values()];
  waiting.clear();
  for (const w of left) w.done(buildPartSolids(w.request));
}

function workerOf(): Worker | null {
  if (worker !== undefined) return worker;
  if (typeof Worker === 'undefined') return (worker = null);
  try {
    worker = new Worker(new URL('./solidsWorker.ts', import.meta.url), { type: 'module' });
  } catch {
    return (worker = null);
  }
  worker.onmessage = (e: MessageEvent<SolidsAnswer>) => {
    const w = waiting.get(e.data.id);
    if (!w) return;
    waiting.delete(e.data.id);
    w.done(e.data.result ?? buildPartSolids(w.request));
  };
  worker.onerror = (e) => {
    e.preventDefault();
    stopWorker();
  };
  return worker;
}

/** The request's solids from the worker, or built here where no worker can start. */
export function buildInWorker(request: PartSolidsRequest): Promise<PartSolids> {
  return new Promise((resolve) => {
    const w = workerOf();
    if (!w) {
      resolve(buildPartSolids(request));
      return;
    }
    const id = nextId++;
    waiting.set(id, { request, done: resolve });
    w.postMessage({ id, request });
  });
}
