// A gear or ring part's solids: shared by the parts asking for the same, built on the page's
// thread when quick or the first time, else in the worker while the part keeps showing the
// solids it had.
import { useEffect, useMemo, useRef, useState } from 'react';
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

// Answers from the worker not yet taken, and the parts waiting for each key.
const arrived = new Map<string, PartSolids>();
const listeners = new Map<string, Set<() => void>>();
const arrivedLimit = 16;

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
  let set = listeners.get(key);
  if (!set) {
    set = new Set();
    listeners.set(key, set);
    void buildInWorker(request).then((solids) => {
      const waiting = listeners.get(key);
      listeners.delete(key);
      if (!waiting || waiting.size === 0) return;
      arrived.set(key, solids);
      // Answers a part stopped waiting for (it moved on to other inputs) are not kept for long.
      if (arrived.size > arrivedLimit) arrived.delete(arrived.keys().next().value as string);
      waiting.forEach((l) => l());
    });
  }
  set.add(listener);
  return () => set.delete(listener);
}

/** The solids to show: the request's, or the part's last ones while the worker builds the new. */
export function usePartSolids(request: PartSolidsRequest): ShownSolids {
  const key = partSolidsKey(request);
  const [arrivals, setArrivals] = useState(0);
  const shown = useRef<ShownSolids | null>(null);
  const requestRef = useRef(request);
  requestRef.current = request;
  const current = useMemo(() => {
    const last = shown.current;
    const now = last === null || sceneSolids.has(key) || arrived.has(key) || !buildsOffThread(request);
    return now ? take(key, request) : last;
    // The key names every input of the request.
  }, [key, arrivals]);
  shown.current = current;
  const pending = current.key !== key;
  useEffect(() => {
    if (!pending) return;
    return whenBuilt(key, requestRef.current, () => setArrivals((n) => n + 1));
  }, [key, pending]);
  useEffect(() => sceneSolids.hold(current.key, current.geometries), [current]);
  return current;
}
