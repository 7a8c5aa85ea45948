// Solids shared by parts built from the same inputs (the copies of a planet, equal gears in other
// stages): built once, counted by the parts that show them, disposed when the last one lets go.

export interface Disposable {
  dispose(): void;
}

interface Entry {
  key: string;
  values: readonly Disposable[];
  users: number;
  disposed: boolean;
}

export interface SharedSolids {
  /** The solids for `key`, built by `make` when none are kept. Taking them is not holding them. */
  take<T extends Disposable>(key: string, make: () => T[]): T[];
  /** Counts one more part showing these solids; the returned function lets go (once). */
  hold(key: string, values: readonly Disposable[]): () => void;
  /** Whether solids are kept for `key`. */
  has(key: string): boolean;
  /** Keys with solids kept. */
  keys(): string[];
}

/**
 * `schedule` runs the check that disposes solids nobody holds. It runs after the commit, so a part
 * that replaces another with the same key in one commit finds the solids still there; solids taken
 * by a render that never commits are disposed by the same check.
 */
export function createSharedSolids(schedule: (check: () => void) => void = (check) => setTimeout(check, 0)): SharedSolids {
  const byKey = new Map<string, Entry>();
  const byValues = new WeakMap<readonly Disposable[], Entry>();
  const add = (key: string, values: readonly Disposable[]): Entry => {
    const entry: Entry = { key, values, users: 0, disposed: false };
    byValues.set(values, entry);
    if (!byKey.has(key)) byKey.set(key, entry);
    return entry;
  };
  const releaseLater = (entry: Entry) =>
    schedule(() => {
      if (entry.users > 0 || entry.disposed) return;
      entry.disposed = true;
      if (byKey.get(entry.key) === entry) byKey.delete(entry.key);
      byValues.delete(entry.values);
      for (const v of entry.values) v.dispose();
    });
  return {
    take<T extends Disposable>(key: string, make: () => T[]): T[] {
      const found = byKey.get(key);
      if (found) return found.values as T[];
      const values = make();
      releaseLater(add(key, values));
      return values;
    },
    hold(key, values) {
      // Solids let go of already (a render long before its commit) are taken back: three.js
      // uploads disposed geometry again when it is drawn.
      let entry = byValues.get(values);
      if (!entry) entry = add(key, values);
      const held = entry;
      held.users += 1;
      let done = false;
      return () => {
        if (done) return;
        done = true;
        held.users -= 1;
        if (held.users === 0) releaseLater(held);
      };
    },
    has: (key) => byKey.has(key),
    keys: () => [...byKey.keys()],
  };
}
