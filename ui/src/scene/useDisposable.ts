// Geometry made with `new` outside JSX is ours to dispose: when its inputs change and at the end.
import { useEffect, useMemo, type DependencyList } from 'react';
import { createSharedSolids, type Disposable } from '../sceneLogic/sharedGeometry';

export function useDisposable<T extends Disposable | null>(make: () => T, deps: DependencyList): T {
  const value = useMemo(make, deps);
  useEffect(() => () => value?.dispose(), [value]);
  return value;
}

export function useDisposables<T extends Disposable>(make: () => T[], deps: DependencyList): T[] {
  const values = useMemo(make, deps);
  useEffect(() => () => values.forEach((v) => v.dispose()), [values]);
  return values;
}

/** The solids the scene's parts share, by key. */
export const sceneSolids = createSharedSolids();

/**
 * Like `useDisposables`, but parts passing the same `key` show the same solids: the key must name
 * every input of `make`.
 */
export function useSharedDisposables<T extends Disposable>(key: string, make: () => T[]): T[] {
  // `make` is read only when the key changes.
  const values = useMemo(() => sceneSolids.take(key, make), [key]);
  useEffect(() => sceneSolids.hold(key, values), [key, values]);
  return values;
}
