import { describe, expect, it } from 'vitest';
import {
  busChannelName,
  detectAuxWindowKind,
  hashValue,
  makeBusScope,
  resolveBusScope,
  sanitizeBusScope,
} from './auxKinds';

describe('the kind of an auxiliary page', () => {
  it.each([
    ['#popup=preferences', 'preferences'],
    ['#popup=PREFERENCES', 'preferences'],
    ['#POPUP=Gear-Profile&busScope=abc', 'gear-profile'],
    ['#busScope=abc&popup=about', 'about'],
    ['#x=1?popup=save%2Dvideo', 'save-video'],
    ['#popup=update&popup=about', 'update'],
    ['#popup=editor', null],
    ['#popup=%E0%A4%A', null],
    ['#nopopup=about', null],
    ['', null],
  ])('the hash %j gives %j', (hash, kind) => {
    expect(detectAuxWindowKind({}, hash)).toBe(kind);
  });

  it('takes the injected global first, but only an exact kind', () => {
    expect(detectAuxWindowKind({ __GIRANDEL_AUX_KIND__: 'examples' }, '#popup=about')).toBe('examples');
    expect(detectAuxWindowKind({ __GIRANDEL_AUX_KIND__: 'EXAMPLES' }, '#popup=about')).toBe('about');
    expect(detectAuxWindowKind({ __GIRANDEL_AUX_KIND__: 7 }, '')).toBeNull();
  });

  it('reads the key only where a separator starts it', () => {
    expect(hashValue('#xpopup=about', 'popup')).toBeNull();
    expect(hashValue('#a=1&Popup=about&b=2', 'popup')).toBe('about');
  });
});

describe('the bus scope', () => {
  it('keeps letters, digits, "_" and "-", cut to 120 characters', () => {
    const raw = `  ${'ab.c d'.repeat(22)}  `;
    const scope = sanitizeBusScope(raw)!;
    expect(scope).toHaveLength(120);
    expect(scope).toBe('ab_c_d'.repeat(22).slice(0, 120));
    expect(sanitizeBusScope('  ')).toBeNull();
    expect(sanitizeBusScope(12)).toBeNull();
    expect(sanitizeBusScope('ok-1_2')).toBe('ok-1_2');
  });

  it('comes from the explicit value, then the global, then the hash', () => {
    const global = { __GIRANDEL_AUX_BUS_SCOPE__: 'fromGlobal' };
    expect(resolveBusScope('explicit', global, '#busScope=fromHash')).toBe('explicit');
    expect(resolveBusScope(' ', global, '#busScope=fromHash')).toBe('fromGlobal');
    expect(resolveBusScope(undefined, {}, '#popup=about&busscope=from%20hash')).toBe('from_hash');
    expect(resolveBusScope(undefined, {}, '#busScope=%E0%A4%A')).toBeNull();
  });

  it('names the channel after the scope, or bare without one', () => {
    expect(busChannelName('abc')).toBe('girandel-aux-window-bus-v1-abc');
    expect(busChannelName(null)).toBe('girandel-aux-window-bus-v1');
  });

  it('is made from a UUID without dashes, or from the clock and chance', () => {
    expect(makeBusScope({ randomUUID: () => '123e4567-e89b-12d3-a456-426614174000', now: () => 0, random: () => 0 }))
      .toBe('123e4567e89b12d3a456426614174000');
    const fallback = makeBusScope({ now: () => 1_700_000_000_000, random: () => 0.123456789 });
    expect(fallback.startsWith((1_700_000_000_000).toString(36))).toBe(true);
    expect(sanitizeBusScope(fallback)).toBe(fallback);
  });
});
