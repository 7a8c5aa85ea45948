import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import siteSettings from './siteSettings.json';
import { configuredUpdateOrigin, manifestUrl, resolveUpdateSite, siteOrigin } from './updateSite';

describe('the update site', () => {
  it('is the configured https origin unless a test points it at loopback', () => {
    expect(configuredUpdateOrigin).toBe(new URL(siteSettings.updateOrigin).origin);
    expect(configuredUpdateOrigin.startsWith('https://')).toBe(true);
    expect(resolveUpdateSite({})).toEqual({ origin: configuredUpdateOrigin, timeoutMs: 10_000 });
    expect(resolveUpdateSite({ __GIRANDEL_UPDATE_SITE__: { origin: 'http://127.0.0.1:4321/x', timeoutMs: 300 } }))
      .toEqual({ origin: 'http://127.0.0.1:4321', timeoutMs: 300 });
    expect(manifestUrl(resolveUpdateSite({}))).toBe(`${configuredUpdateOrigin}/velmira/girandel/update-manifest.json`);
  });

  it.each([
    ['https://elsewhere.test'],
    ['http://elsewhere.test'],
    ['ftp://127.0.0.1'],
    ['http://user:pw@127.0.0.1:1'],
    ['javascript:alert(1)'],
  ])('refuses the override %j', (origin) => {
    expect(resolveUpdateSite({ __GIRANDEL_UPDATE_SITE__: { origin } }).origin).toBe(configuredUpdateOrigin);
  });

  it('takes only https as a configured origin', () => {
    expect(siteOrigin('https://a.test/path', false)).toBe('https://a.test');
    expect(siteOrigin('http://a.test', false)).toBeNull();
    expect(siteOrigin('http://127.0.0.1', false)).toBeNull();
  });

  it('is the one place the page and the desktop program may fetch from', () => {
    const nativeConfig = readFileSync(new URL('../../../src/app/app_config.cpp', import.meta.url), 'utf8');
    const page = readFileSync(new URL('../../index.html', import.meta.url), 'utf8');
    for (const policy of [nativeConfig, page]) {
      const connect = /connect-src ([^;"]*)/.exec(policy)?.[1].trim();
      expect(connect).toBe(`'self' ${configuredUpdateOrigin}`);
    }
  });
});
