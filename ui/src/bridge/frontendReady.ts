// Telling the desktop program that the page has drawn: only this shows the main window and closes
// the splash window, so it is sent once per page, after the first render.

import { describeError, getShellInvoke, type ShellInvoke } from './shellInvoke';

/**
 * A notifier that calls `frontend_ready` once: later notifies (a second effect run, a remount) send
 * nothing, and a failure is logged, not retried.
 */
export function createFrontendReadyNotifier(
  getInvoke: () => ShellInvoke | null = () => getShellInvoke(),
): () => Promise<void> {
  let sent = false;
  return async () => {
    if (sent) return;
    const invoke = getInvoke();
    if (invoke === null) return;
    sent = true;
    try {
      await invoke('frontend_ready');
    } catch (error) {
      console.error(`Failed to notify desktop frontend ready. ${describeError(error) ?? ''}`.trim());
    }
  };
}

const notifyOnce = createFrontendReadyNotifier();
let markSent: () => void = () => undefined;

/**
 * Settled once the page has told the desktop program that it is drawn (at once in web mode). Heavy
 * parts of the page (the 3D view) load only then: loading them first would hold the main window back.
 */
export const frontendReadySent: Promise<void> = new Promise((resolve) => {
  markSent = resolve;
});

/** The page's own notifier; the root component calls it once it has rendered. */
export async function notifyFrontendReady(): Promise<void> {
  await notifyOnce();
  markSent();
}
