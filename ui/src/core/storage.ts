// The page storage behind a small seam, so the pure modules run in Node with an in-memory store.

/** Text values by text key; the subset of `localStorage` the page uses. */
export interface TextStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** A store that lives only as long as the object; for tests and for pages without storage. */
export function createMemoryStorage(initial: Iterable<readonly [string, string]> = []): TextStorage {
  // A Map, so keys such as "__proto__" are plain keys.
  const items = new Map<string, string>(initial);
  return {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      items.set(key, String(value));
    },
    removeItem: (key) => {
      items.delete(key);
    },
  };
}

/**
 * The browser's `localStorage`, or null when there is none. Merely reading the property throws in
 * some sandboxed pages, so the lookup is guarded.
 */
export function pageStorage(): TextStorage | null {
  try {
    const storage = (globalThis as { localStorage?: unknown }).localStorage;
    if (
      storage !== null &&
      typeof storage === 'object' &&
      typeof (storage as TextStorage).getItem === 'function' &&
      typeof (storage as TextStorage).setItem === 'function' &&
      typeof (storage as TextStorage).removeItem === 'function'
    ) {
      return storage as TextStorage;
    }
  } catch {
    // No storage for this page.
  }
  return null;
}

// A store may refuse any call (quota, privacy mode); a failure reads as the absence of a value.

export function readStoredText(storage: TextStorage | null, key: string): string | null {
  if (!storage) return null;
  try {
    const value = storage.getItem(key);
    return typeof value === 'string' ? value : null;
  } catch {
    return null;
  }
}

/** True when the value was written. */
export function writeStoredText(storage: TextStorage | null, key: string, value: string): boolean {
  if (!storage) return false;
  try {
    storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export function removeStoredText(storage: TextStorage | null, key: string): void {
  if (!storage) return;
  try {
    storage.removeItem(key);
  } catch {
    // Nothing to undo.
  }
}
