// Where the update check looks: the maker's site, an https origin fixed in the program's settings
// (siteSettings.json, which also feeds the content security policy). Tests may point the check at a
// server of their own on the loopback interface, and only there.

import siteSettings from './siteSettings.json';

export const updateManifestPath = '/velmira/girandel/update-manifest.json';
export const downloadPagePath = '/velmira/girandel';
export const defaultUpdateTimeoutMs = 10_000;

/** The global a test sets before the page loads: `{ origin, timeoutMs? }`. */
export const updateSiteOverrideGlobal = '__GIRANDEL_UPDATE_SITE__';

export interface UpdateSite {
  origin: string;
  timeoutMs: number;
}

const loopbackHosts = new Set(['127.0.0.1', 'localhost', '[::1]']);

/** The origin of an https URL (any host) or of an http URL on loopback; else null. */
export function siteOrigin(text: unknown, allowLoopbackHttp: boolean): string | null {
  if (typeof text !== 'string') return null;
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return null;
  }
  if (url.username !== '' || url.password !== '') return null;
  const loopback = loopbackHosts.has(url.hostname);
  if (url.protocol === 'https:' && (!loopback || allowLoopbackHttp)) return url.origin;
  if (url.protocol === 'http:' && allowLoopbackHttp && loopback) return url.origin;
  return null;
}

export const configuredUpdateOrigin: string = (() => {
  const origin = siteOrigin(siteSettings.updateOrigin, false);
  if (origin === null) throw new Error('siteSettings.json: updateOrigin must be an https origin.');
  return origin;
})();

/** The configured site, or a test's loopback server when the page was started with one. */
export function resolveUpdateSite(scope: object = globalThis): UpdateSite {
  let override: unknown;
  try {
    override = (scope as Record<string, unknown>)[updateSiteOverrideGlobal];
  } catch {
    override = undefined;
  }
  if (override !== null && typeof override === 'object') {
    const { origin, timeoutMs } = override as { origin?: unknown; timeoutMs?: unknown };
    const loopback = siteOrigin(origin, true);
    if (loopback !== null && loopbackHosts.has(new URL(loopback).hostname)) {
      const timeout =
        typeof timeoutMs === 'number' && Number.isFinite(timeoutMs) && timeoutMs > 0 ? timeoutMs : defaultUpdateTimeoutMs;
      return { origin: loopback, timeoutMs: timeout };
    }
  }
  return { origin: configuredUpdateOrigin, timeoutMs: defaultUpdateTimeoutMs };
}

export const manifestUrl = (site: UpdateSite): string => `${site.origin}${updateManifestPath}`;
export const downloadPageUrl = (site: UpdateSite): string => `${site.origin}${downloadPagePath}`;
