// How every window's page starts: theme, the classic look, the installer language, then the mount.
// The steps run over seams so the whole sequence runs in Node; `startPage` fills them from the browser.

import { pageStorage, type TextStorage } from '../core/storage';
import { installerLanguageTimeoutMs, settleInstallerLanguage } from './installerLanguage';
import { getShellInvoke, type ShellInvoke } from './shellInvoke';
import { initTheme, type MatchMedia, type ThemeTarget } from './theme';

export const classicRootClass = 'win-classic-root';

/** The element the page mounts into (`#root`). */
export interface PageRoot {
  classList: { add(token: string): void };
}

export interface PageSeams<Root extends PageRoot> {
  storage: TextStorage | null;
  matchMedia: MatchMedia | null;
  /** The document's root element, which carries the theme. */
  themeTarget: ThemeTarget | null;
  /** `#root`, or null when the page has none. */
  root: Root | null;
  getInvoke: () => ShellInvoke | null;
  /** Renders the page into the root; the rendered page sends `frontend_ready` itself. */
  mount: (root: Root) => void;
  installerLanguageTimeoutMs?: number;
}

/**
 * The steps before the mount: theme, classic root, installer language. Answers the root to mount
 * into, or null when the page has none; never rejects.
 */
export async function preparePageStart<Root extends PageRoot>(seams: Omit<PageSeams<Root>, 'mount'>): Promise<Root | null> {
  // The theme is set at once; nothing waits for it.
  initTheme({ matchMedia: seams.matchMedia, target: seams.themeTarget, storage: seams.storage });

  if (seams.root) {
    try {
      seams.root.classList.add(classicRootClass);
    } catch {
      // The page still works, only without the classic look.
    }
  }

  // Desktop only, and before anything renders, so the page comes up in its final language.
  let invoke: ShellInvoke | null = null;
  try {
    invoke = seams.getInvoke();
  } catch {
    invoke = null;
  }
  if (invoke) {
    await settleInstallerLanguage(invoke, seams.storage, seams.installerLanguageTimeoutMs ?? installerLanguageTimeoutMs);
  }

  if (!seams.root) {
    console.error('The page has no #root element to mount into.');
    return null;
  }
  return seams.root;
}

/** Mounts into the root a begun start answers, once it has; never rejects. */
export async function finishPageStart<Root extends PageRoot>(prepared: Promise<Root | null>, mount: (root: Root) => void): Promise<void> {
  const root = await prepared;
  if (!root) return;
  try {
    mount(root);
  } catch (error) {
    console.error('Failed to mount the page.', error);
  }
}

/** Runs the start-up; never rejects, so nothing reaches the page's top level. */
export function runPageStart<Root extends PageRoot>(seams: PageSeams<Root>): Promise<void> {
  return finishPageStart(preparePageStart(seams), seams.mount);
}

function browserMatchMedia(): MatchMedia | null {
  const scope = globalThis as { matchMedia?: unknown };
  const matchMedia = scope.matchMedia;
  // Called on the window: a detached matchMedia throws "Illegal invocation".
  return typeof matchMedia === 'function' ? (query) => (matchMedia as MatchMedia).call(scope, query) : null;
}

/** The browser's seams for this page. */
export function browserPageSeams(): Omit<PageSeams<HTMLElement>, 'mount'> {
  const doc = (globalThis as { document?: Document }).document;
  return {
    storage: pageStorage(),
    matchMedia: browserMatchMedia(),
    themeTarget: doc?.documentElement ?? null,
    root: doc?.getElementById('root') ?? null,
    getInvoke: () => getShellInvoke(),
  };
}

/**
 * The page's entry: starts the page in this browser window and mounts it into `#root`. `prepared`
 * is a start already begun with `preparePageStart` (the entry begins it before the page's code is
 * set up, so the installer language is asked meanwhile); else it begins here.
 */
export function startPage(
  mount: (root: HTMLElement) => void,
  prepared: Promise<HTMLElement | null> = preparePageStart(browserPageSeams()),
): Promise<void> {
  return finishPageStart(prepared, mount);
}
