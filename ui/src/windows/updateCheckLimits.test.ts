import { describe, expect, it } from 'vitest';
import { createMemoryStorage } from '../core/storage';
import { maxVersionLength } from './busMessages';
import { createUpdateCheck, fetchPublishedVersion, maxManifestBytes, type FetchLike, type FetchSeams } from './updateCheck';

function seams(fetch: FetchLike): FetchSeams {
  return {
    fetch,
    manifestUrl: 'https://site.test/velmira/girandel/update-manifest.json',
    timeoutMs: 10_000,
    now: () => 1,
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  };
}

/** A server's body that never ends, 16 KiB a chunk, with what was asked of it. */
function endlessBody() {
  const seen = { pulled: 0, cancelled: null as unknown, textCalled: false };
  const chunk = new TextEncoder().encode('{"version":"' + 'x'.repeat(16 * 1024 - 12));
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      seen.pulled += 1;
      controller.enqueue(chunk);
    },
    cancel(reason) {
      seen.cancelled = reason ?? 'cancelled';
    },
  }, { highWaterMark: 0 });
  const response = {
    ok: true,
    status: 200,
    headers: { get: () => null },
    body,
    text: () => {
      seen.textCalled = true;
      return new Response(body).text();
    },
  };
  return { seen, fetch: (() => Promise.resolve(response)) as FetchLike };
}

const streamed = (text: string) => {
  const bytes = new TextEncoder().encode(text);
  return (() => Promise.resolve({
    ok: true,
    status: 200,
    headers: { get: () => null },
    body: new ReadableStream<Uint8Array>({
      start(controller) {
        // In small chunks, as a network gives them.
        for (let at = 0; at < bytes.length; at += 7) controller.enqueue(bytes.subarray(at, at + 7));
        controller.close();
      },
    }),
    text: () => Promise.reject(new Error('the whole body is never asked for')),
  })) as FetchLike;
};

describe('the size of the update manifest', () => {
  it('stops reading a body larger than the limit and cancels it', async () => {
    const { seen, fetch } = endlessBody();
    await expect(fetchPublishedVersion(seams(fetch))).rejects.toThrow('Update manifest is too large.');
    expect(seen.textCalled).toBe(false);
    expect(seen.cancelled).not.toBeNull();
    // Only as many chunks as it takes to pass the limit, and the one read ahead.
    expect(seen.pulled * 16 * 1024).toBeLessThanOrEqual(maxManifestBytes + 2 * 16 * 1024);
  });

  it('reads a manifest that comes in pieces, multi-byte characters split between them', async () => {
    await expect(fetchPublishedVersion(seams(streamed('{"version":" 2.0.0-\u00e7\u00e3o "}')))).resolves.toBe('2.0.0-\u00e7\u00e3o');
  });
});

describe('the version the notice shows', () => {
  it.each([
    ['a version as long as the update window takes', 'v'.repeat(maxVersionLength), 'v'.repeat(maxVersionLength)],
    ['a version of 65,525 characters', '9'.repeat(65_525 - 14), null],
    ['one character more than the window takes', 'v'.repeat(maxVersionLength + 1), null],
  ])('%s', async (_name, version, shown) => {
    const manifest = JSON.stringify({ version });
    const published = await fetchPublishedVersion(seams(streamed(manifest))).catch(() => 'too large');
    expect(published).toBe(shown);
    const controller = createUpdateCheck({
      fetchPublishedVersion: () => Promise.resolve(published === 'too large' ? null : published),
      storage: createMemoryStorage(),
      openSite: () => Promise.resolve(true),
      log: () => {},
    });
    await controller.checkForUpdates('manual', '1.2.4', () => Promise.resolve(false));
    expect(controller.getState().noticeVersion).toBe(shown);
    if (shown === null) expect(controller.getState().feedback?.key).toBe('noVersion');
  });
});
