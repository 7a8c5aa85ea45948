import { useState, useSyncExternalStore } from 'react';
import { pageStorage } from '../core/storage';
import { openExternalUrl } from '../bridge/nativeCommands';
import { createUpdateCheck, fetchPublishedVersion, type FetchLike, type UpdateCheck } from './updateCheck';
import { downloadPageUrl, manifestUrl, resolveUpdateSite } from './updateSite';

/** The update check of this page, against the configured site. */
export function createPageUpdateCheck(): UpdateCheck {
  const site = resolveUpdateSite();
  return createUpdateCheck({
    fetchPublishedVersion: () =>
      fetchPublishedVersion({
        fetch: globalThis.fetch.bind(globalThis) as unknown as FetchLike,
        manifestUrl: manifestUrl(site),
        timeoutMs: site.timeoutMs,
        now: () => Date.now(),
        setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
        clearTimeout: (handle) => globalThis.clearTimeout(handle as number),
      }),
    storage: pageStorage(),
    openSite: () => openExternalUrl(downloadPageUrl(site)),
    log: (message, error) => console.error(message, error),
  });
}

/** One check owner for the life of the component, with its state. */
export function useUpdateCheck() {
  const [check] = useState(createPageUpdateCheck);
  const state = useSyncExternalStore(check.subscribe, check.getState);
  return { check, state };
}
