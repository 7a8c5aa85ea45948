// The installer's language becomes the page language once per installation: a language the user
// picked after installing is kept until the program is installed again in another language.

import { readStoredLanguage, storeLanguage } from '../core/language';
import { readStoredText, removeStoredText, writeStoredText, type TextStorage } from '../core/storage';
import { readInstallerLanguage } from './nativeCommands';
import { describeError, type ShellInvoke } from './shellInvoke';

export const installerLanguageAppliedKey = 'installer_lang_applied';

/** Long enough for a registry read, short enough that a stuck call cannot hold the page blank. */
export const installerLanguageTimeoutMs = 1500;

/** Applies the installer's answer to the stored language. */
export function applyInstallerLanguage(answer: unknown, storage: TextStorage | null): void {
  const installer = readInstallerLanguage(answer);
  if (installer === null) {
    removeStoredText(storage, installerLanguageAppliedKey);
    return;
  }
  if (readStoredLanguage(storage) === null || readStoredText(storage, installerLanguageAppliedKey) !== installer) {
    storeLanguage(installer, storage);
  }
  writeStoredText(storage, installerLanguageAppliedKey, installer);
}

type Outcome = { kind: 'answer'; answer: unknown } | { kind: 'failed'; error: unknown } | { kind: 'timed-out' };

function callWithTimeout(invoke: ShellInvoke, timeoutMs: number): Promise<Outcome> {
  return new Promise<Outcome>((resolve) => {
    const timer = setTimeout(() => resolve({ kind: 'timed-out' }), timeoutMs);
    const settle = (outcome: Outcome): void => {
      clearTimeout(timer);
      resolve(outcome);
    };
    // Sent at once, not from a later microtask: the page's start begins it while the rest of the
    // script is still being evaluated, and a microtask would wait for all of that. A shell that
    // throws at once fails the same way as one that rejects.
    let call: Promise<unknown>;
    try {
      call = Promise.resolve(invoke('get_installer_selected_language'));
    } catch (error) {
      call = Promise.reject(error);
    }
    call.then(
      (answer) => settle({ kind: 'answer', answer }),
      (error: unknown) => settle({ kind: 'failed', error }),
    );
  });
}

/**
 * Asks the desktop program for the installer language and applies it. A failed call, or one still
 * unanswered after the time-out, changes nothing; an answer that comes after the time-out is ignored,
 * so the language never changes under a page that has already mounted.
 */
export async function settleInstallerLanguage(
  invoke: ShellInvoke,
  storage: TextStorage | null,
  timeoutMs: number = installerLanguageTimeoutMs,
): Promise<void> {
  const outcome = await callWithTimeout(invoke, timeoutMs);
  if (outcome.kind === 'answer') {
    applyInstallerLanguage(outcome.answer, storage);
  } else if (outcome.kind === 'failed') {
    console.error(`Failed to read installer language. ${describeError(outcome.error) ?? ''}`.trim());
  } else {
    console.error(`Failed to read installer language. No answer within ${timeoutMs} ms.`);
  }
}
