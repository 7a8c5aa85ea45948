// Geometry made with `new` outside JSX is ours to dispose: when its inputs change and at the end.
import { useEffect, useMemo, type DependencyList } from 'react';

interface Disposable {
  dispose(): void;
}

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
