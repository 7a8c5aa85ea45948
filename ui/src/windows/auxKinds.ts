// Which auxiliary page a window shows and which bus it talks on. The desktop program's init script
// sets two globals and the location hash; an ordinary browser can carry the hash alone.

export type AuxWindowKind = 'preferences' | 'gear-profile' | 'about' | 'examples' | 'save-video' | 'update';

export const auxWindowKinds: readonly AuxWindowKind[] = [
  'preferences',
  'gear-profile',
  'about',
  'examples',
  'save-video',
  'update',
];

export type BusArea = 'prefs' | 'gear' | 'about' | 'examples' | 'video' | 'update';

export const busAreaOfKind: Readonly<Record<AuxWindowKind, BusArea>> = {
  preferences: 'prefs',
  'gear-profile': 'gear',
  about: 'about',
  examples: 'examples',
  'save-video': 'video',
  update: 'update',
};

export const auxKindGlobalName = '__GIRANDEL_AUX_KIND__';
export const auxBusScopeGlobalName = '__GIRANDEL_AUX_BUS_SCOPE__';
export const auxBusName = 'girandel-aux-window-bus-v1';

export const isAuxWindowKind = (value: unknown): value is AuxWindowKind =>
  typeof value === 'string' && (auxWindowKinds as readonly string[]).includes(value);

function readGlobal(scope: object, name: string): unknown {
  try {
    return (scope as Record<string, unknown>)[name];
  } catch {
    return undefined;
  }
}

/**
 * The raw value of `key` in a location hash: the first match of the key (any letter case) after
 * "#", "?" or "&", up to the next "&". Null when the key is absent.
 */
export function hashValue(hash: string, key: string): string | null {
  if (typeof hash !== 'string') return null;
  const lowerKey = key.toLowerCase();
  for (let i = 0; i < hash.length; i += 1) {
    if (hash[i] !== '#' && hash[i] !== '?' && hash[i] !== '&') continue;
    const rest = hash.slice(i + 1);
    if (rest.slice(0, lowerKey.length + 1).toLowerCase() !== `${lowerKey}=`) continue;
    const value = rest.slice(lowerKey.length + 1);
    const end = value.indexOf('&');
    return end < 0 ? value : value.slice(0, end);
  }
  return null;
}

function decoded(value: string | null): string | null {
  if (value === null) return null;
  try {
    return decodeURIComponent(value);
  } catch {
    return null;
  }
}

/** The kind this page shows, or null for the editor. */
export function detectAuxWindowKind(scope: object, hash: string): AuxWindowKind | null {
  const injected = readGlobal(scope, auxKindGlobalName);
  if (isAuxWindowKind(injected)) return injected;
  const fromHash = decoded(hashValue(hash, 'popup'))?.toLowerCase() ?? null;
  return isAuxWindowKind(fromHash) ? fromHash : null;
}

/** A scope fit for a channel name: letters, digits, "_" and "-", at most 120 characters; else null. */
export function sanitizeBusScope(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const cleaned = value.trim().replace(/[^A-Za-z0-9_-]/g, '_').slice(0, 120);
  return cleaned === '' ? null : cleaned;
}

/** The first usable scope of: the explicit value, the injected global, the hash's busScope. */
export function resolveBusScope(explicit: unknown, scope: object, hash: string): string | null {
  return (
    sanitizeBusScope(explicit) ??
    sanitizeBusScope(readGlobal(scope, auxBusScopeGlobalName)) ??
    sanitizeBusScope(decoded(hashValue(hash, 'busScope')))
  );
}

export const busChannelName = (scope: string | null): string => (scope === null ? auxBusName : `${auxBusName}-${scope}`);

export interface ScopeSeams {
  randomUUID?: () => string;
  now: () => number;
  random: () => number;
}

/** A fresh scope for one run of the main page: 32 hexadecimal digits, or time and chance in base 36. */
export function makeBusScope(seams: ScopeSeams): string {
  if (typeof seams.randomUUID === 'function') {
    try {
      const id = seams.randomUUID().replace(/-/g, '');
      if (id !== '') return id;
    } catch {
      // Fall through to the clock.
    }
  }
  const fraction = seams.random().toString(36).slice(2, 12);
  return `${Math.floor(seams.now()).toString(36)}${fraction}`;
}
