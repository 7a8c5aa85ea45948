import { afterEach, describe, expect, it } from 'vitest';
import {
  applyPreferencesPatch,
  defaultPreferences,
  hasStoredPreferences,
  loadStoredPreferences,
  parsePreferences,
  preferencesStorageKey,
  storePreferences,
  type Preferences,
} from './preferences';
import { createMemoryStorage, pageStorage, type TextStorage } from './storage';

const stored = (overrides: Record<string, unknown> = {}) => ({
  decimalSeparator: '.',
  dimensionUnit: 'in',
  gearPitchStandard: 'diametralPitch',
  decimals: 3,
  showPartsTree: false,
  exportVisibleOnly: true,
  cameraProjection: 'perspective',
  windowLayoutMode: 'floating',
  gearAppearance: 'solid',
  ...overrides,
});

describe('stored preferences record', () => {
  it('is taken whole or refused whole, unit and standard falling back one by one', () => {
    const cases: [unknown, Partial<Preferences> | null][] = [
      [stored(), { decimals: 3, dimensionUnit: 'in' }],
      [stored({ decimals: '3' }), { decimals: 3 }],
      [stored({ decimals: 2.5 }), { decimals: 3 }],
      [stored({ decimals: 42 }), { decimals: 8 }],
      [stored({ decimals: -1 }), { decimals: 0 }],
      [stored({ dimensionUnit: 'cm', gearPitchStandard: 7 }), { dimensionUnit: 'mm', gearPitchStandard: 'module' }],
      [stored({ showPartsTree: 'true' }), null],
      [stored({ decimals: '' }), null],
      [stored({ decimals: 'Infinity' }), null],
      [stored({ decimals: null }), null],
      [stored({ decimalSeparator: ';' }), null],
      [stored({ cameraProjection: undefined }), null],
      [stored({ gearAppearance: 'chrome' }), null],
      [[stored()], null],
      [null, null],
      ['text', null],
    ];
    for (const [value, expected] of cases) {
      const parsed = parsePreferences(value);
      if (expected === null) expect(parsed).toBeNull();
      else expect(parsed).toMatchObject(expected);
    }
  });

  it('ignores inherited keys: a record reached only through its prototype is refused', () => {
    const inherited = Object.create(stored()) as object;
    expect(parsePreferences(inherited)).toBeNull();
    expect(parsePreferences(JSON.parse('{"__proto__": {"decimalSeparator": "."}}'))).toBeNull();
  });

  it('round-trips through the page storage in table order, and reads bad text as no record', () => {
    const storage = createMemoryStorage();
    const prefs = parsePreferences(stored()) as Preferences;
    storePreferences(prefs, storage);
    expect(storage.getItem(preferencesStorageKey)).toBe(
      '{"decimalSeparator":".","dimensionUnit":"in","gearPitchStandard":"diametralPitch","decimals":3,' +
        '"showPartsTree":false,"exportVisibleOnly":true,"cameraProjection":"perspective",' +
        '"windowLayoutMode":"floating","gearAppearance":"solid"}',
    );
    expect(loadStoredPreferences(storage)).toEqual(prefs);
    expect(hasStoredPreferences(storage)).toBe(true);
    for (const text of ['', '{', 'undefined', '"x"', '[1]', 'null']) {
      storage.setItem(preferencesStorageKey, text);
      expect(loadStoredPreferences(storage)).toBeNull();
      expect(hasStoredPreferences(storage)).toBe(false);
    }
    expect(loadStoredPreferences(null)).toBeNull();
  });

  it('survives a storage that refuses every call', () => {
    const refusing: TextStorage = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
      removeItem: () => undefined,
    };
    expect(() => storePreferences(defaultPreferences('pt'), refusing)).not.toThrow();
    expect(loadStoredPreferences(refusing)).toBeNull();
  });
});

describe('preferences', () => {
  it('default to the separator of the starting language', () => {
    expect(defaultPreferences('en').decimalSeparator).toBe('.');
    expect(defaultPreferences('pt')).toEqual({
      decimalSeparator: ',',
      dimensionUnit: 'mm',
      gearPitchStandard: 'module',
      decimals: 1,
      showPartsTree: true,
      exportVisibleOnly: false,
      cameraProjection: 'orthographic',
      windowLayoutMode: 'fixed',
      gearAppearance: 'metallic',
    });
  });

  it('take a patch field by field, each only when valid', () => {
    const base = defaultPreferences('pt');
    const next = applyPreferencesPatch(base, {
      decimalSeparator: '.',
      dimensionUnit: 'cm',
      gearPitchStandard: 'diametralPitch',
      decimals: 7.6,
      showPartsTree: false,
      cameraProjection: 'fisheye',
      windowLayoutMode: 'floating',
      extra: 1,
    });
    expect(next).toEqual({
      ...base,
      decimalSeparator: '.',
      gearPitchStandard: 'diametralPitch',
      decimals: 8,
      showPartsTree: false,
      windowLayoutMode: 'floating',
    });
    expect(applyPreferencesPatch(base, { decimals: Number.NaN }).decimals).toBe(1);
    expect(applyPreferencesPatch(base, { decimals: '3' }).decimals).toBe(1);
    expect(applyPreferencesPatch(base, null)).toEqual(base);
    expect(applyPreferencesPatch(base, { exportVisibleOnly: true }).exportVisibleOnly).toBe(true);
  });
});

describe('page storage seam', () => {
  const global = globalThis as { localStorage?: unknown };
  afterEach(() => {
    delete global.localStorage;
  });

  it('finds no storage in Node, a storage-like global when present, and none when the lookup throws', () => {
    expect(pageStorage()).toBeNull();
    const fake = createMemoryStorage();
    global.localStorage = fake;
    expect(pageStorage()).toBe(fake);
    Object.defineProperty(globalThis, 'localStorage', {
      configurable: true,
      get() {
        throw new Error('SecurityError');
      },
    });
    expect(pageStorage()).toBeNull();
  });

  it('keeps keys such as "__proto__" as plain keys', () => {
    const storage = createMemoryStorage();
    expect(storage.getItem('constructor')).toBeNull();
    storage.setItem('__proto__', 'x');
    expect(storage.getItem('__proto__')).toBe('x');
    storage.removeItem('__proto__');
    expect(storage.getItem('__proto__')).toBeNull();
  });
});
