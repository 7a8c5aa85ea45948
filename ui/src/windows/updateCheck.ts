// The update check: the published version read from the maker's manifest, compared as text with the
// running one, and the notice with its "don't remind me" choice. One controller per check owner (the
// main page, the About window); it holds its state and tells its listeners, so it runs in Node.

import { pageStorage, readStoredText, removeStoredText, writeStoredText, type TextStorage } from '../core/storage';
import type { Language } from '../core/textDictionary';
import { appVersion } from '../bridge/appVersion';
import { maxVersionLength } from './busMessages';

export const ignoredUpdateVersionKey = 'girandel-ignored-update-version';
/** The running version when the desktop program gives none, and always in web mode: the one version of both halves. */
export const fallbackAppVersion = appVersion;
/** A manifest is a few bytes; anything far larger is not one. */
export const maxManifestBytes = 64 * 1024;

export function readIgnoredUpdateVersion(storage: TextStorage | null = pageStorage()): string | null {
  const value = readStoredText(storage, ignoredUpdateVersionKey)?.trim() ?? '';
  return value === '' ? null : value;
}

export function writeIgnoredUpdateVersion(version: string | null | undefined, storage: TextStorage | null = pageStorage()): void {
  const trimmed = typeof version === 'string' ? version.trim() : '';
  if (trimmed === '') removeStoredText(storage, ignoredUpdateVersionKey);
  else writeStoredText(storage, ignoredUpdateVersionKey, trimmed);
}

/**
 * The manifest's trimmed `version`; null when it is missing, not a text, blank, or longer than the
 * update window takes (the in-page notice shows no more than that window would).
 */
export function readManifestVersion(manifest: unknown): string | null {
  if (manifest === null || typeof manifest !== 'object' || Array.isArray(manifest)) return null;
  const version = Object.hasOwn(manifest, 'version') ? (manifest as Record<string, unknown>).version : undefined;
  if (typeof version !== 'string') return null;
  const trimmed = version.trim();
  return trimmed === '' || trimmed.length > maxVersionLength ? null : trimmed;
}

/** Whether a published version is news: any difference of the trimmed texts counts. */
export const isOtherVersion = (published: string, current: string): boolean => published.trim() !== current.trim();

export interface BodyReaderLike {
  read(): Promise<{ done: boolean; value?: Uint8Array }>;
  cancel(reason?: unknown): Promise<void>;
}

export interface FetchResponseLike {
  ok: boolean;
  status: number;
  headers?: { get(name: string): string | null };
  body?: { getReader(): BodyReaderLike } | null;
  text(): Promise<string>;
}

const tooLarge = () => new Error('Update manifest is too large.');

/** The body as text, read no further than the manifest's limit: a larger body is cancelled there. */
async function readManifestText(response: FetchResponseLike): Promise<string> {
  if (!response.body) {
    const text = await response.text();
    if (text.length > maxManifestBytes) throw tooLarge();
    return text;
  }
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (!value) continue;
    size += value.byteLength;
    if (size > maxManifestBytes) {
      await reader.cancel(tooLarge()).catch(() => {});
      throw tooLarge();
    }
    chunks.push(value);
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.byteLength;
  }
  return new TextDecoder('utf-8').decode(whole);
}

export type FetchLike = (
  url: string,
  init: { method: 'GET'; cache: 'no-store'; signal: AbortSignal; credentials: 'omit'; redirect: 'error' },
) => Promise<FetchResponseLike>;

export interface FetchSeams {
  fetch: FetchLike;
  manifestUrl: string;
  timeoutMs: number;
  now: () => number;
  setTimeout: (callback: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
}

/**
 * The published version, or null when the manifest holds none. Rejects on a network failure, a
 * status outside 200-299, a body that is not JSON or too large, and when no answer came in time.
 */
export async function fetchPublishedVersion(seams: FetchSeams): Promise<string | null> {
  const controller = new AbortController();
  const timer = seams.setTimeout(() => controller.abort(new Error('Update manifest request timed out.')), seams.timeoutMs);
  try {
    const url = new URL(seams.manifestUrl);
    url.searchParams.set('t', String(Math.floor(seams.now())));
    const response = await seams.fetch(url.toString(), {
      method: 'GET',
      cache: 'no-store',
      signal: controller.signal,
      credentials: 'omit',
      redirect: 'error',
    });
    if (!response.ok || response.status < 200 || response.status > 299) {
      throw new Error(`Update manifest request failed with status ${response.status}.`);
    }
    const declared = Number(response.headers?.get('content-length') ?? '');
    if (Number.isFinite(declared) && declared > maxManifestBytes) {
      await response.body?.getReader().cancel(tooLarge()).catch(() => {});
      throw tooLarge();
    }
    return readManifestVersion(JSON.parse(await readManifestText(response)));
  } finally {
    seams.clearTimeout(timer);
  }
}

export type FeedbackTone = 'error' | 'neutral';

export interface UpdateFeedback {
  tone: FeedbackTone;
  text: string;
}

export type FeedbackKey = 'noVersion' | 'upToDate' | 'checkFailed' | 'siteFailed';

export const updateFeedbackTexts: Readonly<Record<Language, Readonly<Record<FeedbackKey, string>>>> = {
  en: {
    noVersion: 'Could not read the online version.',
    upToDate: 'You already have the latest version.',
    checkFailed: 'Could not check for updates.',
    siteFailed: 'Could not open the download site.',
  },
  pt: {
    noVersion: 'Não foi possível ler a versão online.',
    upToDate: 'Você já está usando a versão mais recente.',
    checkFailed: 'Não foi possível verificar atualizações.',
    siteFailed: 'Não foi possível abrir o site de download.',
  },
};

const toneOf: Readonly<Record<FeedbackKey, FeedbackTone>> = {
  noVersion: 'error',
  upToDate: 'neutral',
  checkFailed: 'error',
  siteFailed: 'error',
};

export interface UpdateCheckState {
  checking: boolean;
  feedback: { tone: FeedbackTone; key: FeedbackKey } | null;
  /** The version shown in the in-page notice, or null while it is closed. */
  noticeVersion: string | null;
  dontRemind: boolean;
}

export type CheckMode = 'manual' | 'startup';

export interface UpdateCheckSeams {
  fetchPublishedVersion: () => Promise<string | null>;
  storage: TextStorage | null;
  /** Opens the download page; true when it opened. */
  openSite: () => Promise<boolean>;
  log: (message: string, error?: unknown) => void;
}

export interface UpdateCheck {
  getState(): UpdateCheckState;
  subscribe(listener: () => void): () => void;
  /**
   * `currentVersion` is the running version; `onUpdateAvailable` shows the notice elsewhere and
   * answers true when it did.
   */
  checkForUpdates(mode: CheckMode, currentVersion: string, onUpdateAvailable: (version: string) => Promise<boolean>): Promise<void>;
  setDontRemindAgain(checked: boolean): void;
  closeUpdateDialog(): void;
  openUpdateSite(): Promise<void>;
}

export const feedbackText = (state: UpdateCheckState, lang: Language): UpdateFeedback | null =>
  state.feedback ? { tone: state.feedback.tone, text: updateFeedbackTexts[lang][state.feedback.key] } : null;

export function createUpdateCheck(seams: UpdateCheckSeams): UpdateCheck {
  let state: UpdateCheckState = { checking: false, feedback: null, noticeVersion: null, dontRemind: false };
  const listeners = new Set<() => void>();
  const set = (patch: Partial<UpdateCheckState>) => {
    state = { ...state, ...patch };
    for (const listener of [...listeners]) listener();
  };
  const feedback = (key: FeedbackKey) => ({ tone: toneOf[key], key });

  /** The box's rule: ticking keeps the shown version ignored, unticking forgets it when it is that one. */
  const storeDontRemind = (checked: boolean) => {
    const version = state.noticeVersion;
    if (version === null) return;
    if (checked) writeIgnoredUpdateVersion(version, seams.storage);
    else if (readIgnoredUpdateVersion(seams.storage) === version) writeIgnoredUpdateVersion(null, seams.storage);
  };

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async checkForUpdates(mode, currentVersion, onUpdateAvailable) {
      const current = typeof currentVersion === 'string' ? currentVersion.trim() : '';
      if (current === '' || current === '...') return;
      const manual = mode === 'manual';
      set(manual ? { checking: true, feedback: null } : { checking: true });
      try {
        const published = await seams.fetchPublishedVersion();
        if (published === null) {
          if (manual) set({ feedback: feedback('noVersion') });
          return;
        }
        if (isOtherVersion(published, current)) {
          const ignored = readIgnoredUpdateVersion(seams.storage);
          if (manual || published !== ignored) {
            const shownElsewhere = await onUpdateAvailable(published);
            if (shownElsewhere !== true) set({ noticeVersion: published, dontRemind: published === ignored });
          }
        } else if (manual) {
          set({ feedback: feedback('upToDate') });
        }
      } catch (error) {
        seams.log('Update check failed.', error);
        if (manual) set({ feedback: feedback('checkFailed') });
      } finally {
        set({ checking: false });
      }
    },
    setDontRemindAgain(checked) {
      set({ dontRemind: checked });
      storeDontRemind(checked);
    },
    closeUpdateDialog() {
      set({ noticeVersion: null, dontRemind: false });
    },
    async openUpdateSite() {
      storeDontRemind(state.dontRemind);
      let opened = false;
      try {
        opened = await seams.openSite();
      } catch {
        opened = false;
      }
      if (opened) set({ noticeVersion: null, dontRemind: false });
      else set({ feedback: feedback('siteFailed') });
    },
  };
}
