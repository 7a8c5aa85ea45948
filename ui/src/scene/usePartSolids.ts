// A gear or ring part's solids: shared by the parts asking for the same. When the view first
// shows, its solids are sent to the workers all at once (`usePrefetchedSolids`), to be built while
// the page makes the renderer; a part takes them if they are there by the time it renders, and
// else builds them on the page's thread when quick or the first time, or in a worker while it
// keeps showing the solids it had.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { BufferGeometry } from 'three';
import { geometryOfArrays } from '../geometry/solids/extrusion';
import { buildPartSolids, partSolidsKey, type PartSolids, type PartSolidsRequest } from '../geometry/solids/partSolids';
import { buildInWorker, buildsOffThread } from './solidsBuilds';
import { sceneSolids } from './useDisposable';

export interface ShownSolids {
  key: string;
  geometries: BufferGeometry[];
  /** A ring's outer radius in millimetres. */
  outerRadius: number;
}

// Answers from the workers not yet taken, and the parts waiting for each key in flight.
const arrived = new Map<string, PartSolids>();
const inFlight = new Map<string, Set<() => void>>();
const arrivedLimit = 32;

function keepArrived(key: string, solids: PartSolids) {
  arrived.set(key, solids);
  // Answers nobody takes (the view moved on to other inputs) are not kept for long.
  if (arrived.size > arrivedLimit) arrived.delete(arrived.keys().next().value as string);
}

/**
 * Sends one build to the workers. The answers of one batch are let in together, so that a train's
 * parts appear in one frame rather than one by one.
 */
function send(key: string, request: PartSolidsRequest, batch: { left: number; landed: (() => void)[] } | null) {
  const listeners = new Set<() => void>();
  inFlight.set(key, listeners);
  void buildInWorker(request).then((solids) => {
    inFlight.delete(key);
    // Built here meanwhile: the part has taken its own.
    if (!sceneSolids.has(key)) keepArrived(key, solids);
    const tell = () => listeners.forEach((l) => l());
    if (!batch) return tell();
    batch.landed.push(tell);
    if (--batch.left === 0) batch.landed.forEach((t) => t());
  });
}

/**
 * Builds in the workers every solid of `requests` that is not shown, built or being built yet:
 * called by the scene as soon as it knows its parts, before it renders them.
 */
export function prefetchPartSolids(requests: readonly PartSolidsRequest[]): void {
  const wanted = new Map<string, PartSolidsRequest>();
  for (const r of requests) {
    const key = partSolidsKey(r);
    if (!sceneSolids.has(key) && !arrived.has(key) && !inFlight.has(key)) wanted.set(key, r);
  }
  if (wanted.size === 0) return;
  const batch = { left: wanted.size, landed: [] as (() => void)[] };
  for (const [key, r] of wanted) send(key, r, batch);
}

function geometriesOf(solids: PartSolids): BufferGeometry[] {
  return solids.solids.map((s) => {
    const geo = geometryOfArrays(s);
    geo.userData.outerRadiusMm = solids.outerRadius;
    return geo;
  });
}

function take(key: string, request: PartSolidsRequest): ShownSolids {
  const geometries = sceneSolids.take(key, () => {
    const ready = arrived.get(key);
    arrived.delete(key);
    return geometriesOf(ready ?? buildPartSolids(request));
  });
  return { key, geometries, outerRadius: (geometries[0]?.userData.outerRadiusMm as number | undefined) ?? 0 };
}

function whenBuilt(key: string, request: PartSolidsRequest, listener: () => void): () => void {
  if (!inFlight.has(key)) {
    // Built while this part's render was being committed.
    if (arrived.has(key) || sceneSolids.has(key)) {
      listener();
      return () => {};
    }
    send(key, request, null);
  }
  const set = inFlight.get(key)!;
  set.add(listener);
  return () => set.delete(listener);
}

// Parts whose committed solids are not those their inputs ask for, and whoever waits for none to be.
const waitingParts = new Set<object>();
let shownWaiters: ((at: number) => void)[] = [];

/** Parts of the scene still waiting for their solids. */
export const partsWaitingForSolids = (): number => waitingParts.size;

/**
 * Resolves, with the time, once every part shows the solids its inputs ask for (at once, with null,
 * when no part waits now).
 */
export function solidsShown(): Promise<number | null> {
  if (waitingParts.size === 0) return Promise.resolve(null);
  return new Promise((resolve) => shownWaiters.push(resolve));
}

function stopWaiting(part: object) {
  if (!waitingParts.delete(part) || waitingParts.size > 0) return;
  const at = performance.now();
  const waiters = shownWaiters;
  shownWaiters = [];
  waiters.forEach((w) => w(at));
}

/** The solids to show: the request's, or the part's last ones while a worker builds them. */
export function usePartSolids(request: PartSolidsRequest): ShownSolids {
  const key = partSolidsKey(request);
  const [arrivals, setArrivals] = useState(0);
  const shown = useRef<ShownSolids | null>(null);
  const requestRef = useRef(request);
  requestRef.current = request;
  const part = useRef({}).current;
  const current = useMemo(() => {
    const last = shown.current;
    // A part shows something at once: waiting for a worker's answer would let the first frames
    // be drawn without it.
    if (last === null || sceneSolids.has(key) || arrived.has(key) || !buildsOffThread(request)) return take(key, request);
    return last;
    // The key names every input of the request.
  }, [key, arrivals]);
  shown.current = current;
  const pending = current.key !== key;
  useLayoutEffect(() => {
    if (pending) waitingParts.add(part);
    else stopWaiting(part);
  }, [pending, part]);
  useLayoutEffect(() => () => stopWaiting(part), [part]);
  useEffect(() => {
    if (!pending) return;
    return whenBuilt(key, requestRef.current, () => setArrivals((n) => n + 1));
  }, [key, pending]);
  useEffect(() => sceneSolids.hold(current.key, current.geometries), [current]);
  return current;
}

/**
 * Sends the scene's solids to the workers when it first renders, before its parts render: they
 * are built while the page makes the renderer. Later changes are left to the parts, which show
 * them in the same frame when quick.
 */
export function usePrefetchedSolids(requests: () => readonly PartSolidsRequest[]): void {
  const sent = useRef(false);
  if (sent.current) return;
  sent.current = true;
  prefetchPartSolids(requests());
}
