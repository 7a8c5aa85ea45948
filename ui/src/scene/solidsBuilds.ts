// Builds of gear and ring solids: on the page's thread when they are quick, in a small pool of
// workers when they would hold the page up, with the arrays handed over rather than copied.
import { partSolidsCost, type PartSolids, type PartSolidsRequest } from '../geometry/solids/partSolids';
import { createSolidsPool, type SolidsPool, type SolidsWorkerLike } from './solidsPool';

/**
 * Triangle corners above which a changed part's build goes to the worker: a few milliseconds of
 * building a new outline, so that the frame that shows the change keeps within its time on a slow
 * machine too (a sun of 57 teeth, about 70 000 corners, took 15 to 90 ms on the page's thread there).
 */
export const offThreadCost = 20_000;

export const buildsOffThread = (request: PartSolidsRequest): boolean => partSolidsCost(request) > offThreadCost;

/**
 * Two workers at most, leaving a core to the page: a change of a large train's module sends all its
 * parts at once, but more workers building side by side slowed the page's own work on a busy machine.
 */
export function solidsPoolSize(cores: number | undefined): number {
  const n = Number.isFinite(cores) && (cores as number) > 0 ? Math.floor(cores as number) : 2;
  return Math.max(1, Math.min(2, n - 1));
}

const startWorker = (): SolidsWorkerLike | null =>
  typeof Worker === 'undefined' ? null : (new Worker(new URL('./solidsWorker.ts', import.meta.url), { type: 'module' }) as unknown as SolidsWorkerLike);

let pool: SolidsPool | undefined;

/** The request's solids from a worker, started at the first build asked of one, or built here where no worker runs. */
export function buildInWorker(request: PartSolidsRequest): Promise<PartSolids> {
  pool ??= createSolidsPool(startWorker, typeof Worker === 'undefined' ? 0 : solidsPoolSize(globalThis.navigator?.hardwareConcurrency));
  return pool.build(request);
}
