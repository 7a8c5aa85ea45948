// Typed numbers commit 500 ms after the last key, so that "25" does not pass through 2 (and its
// corrections) on the way; arrows, wheel and autofill commit at once.

import type { TimerHandle, Timers } from './clock';

export const typedCommitDelayMs = 500;

export interface KeyPress {
  key: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  altKey?: boolean;
}

export interface DeferredNumberFieldOptions {
  commit: (text: string) => void;
  timers: Timers;
  /** Told of every typing key, paste or cut: the results wait for 500 ms after it. */
  onTyped?: () => void;
  /** Told when the text changed without typing: the results need not wait. */
  onUntypedChange?: () => void;
}

export interface DeferredNumberField {
  keyDown(event: KeyPress): void;
  pasteOrCut(): void;
  change(text: string): void;
  blur(): void;
  /** The typed text not yet committed, shown instead of the committed value; null when none. */
  pendingText(): string | null;
  dispose(): void;
}

const TYPING_CHARACTERS = '0123456789.,+-';

export const isTypingKey = (e: KeyPress): boolean =>
  !e.ctrlKey &&
  !e.metaKey &&
  !e.altKey &&
  (e.key === 'Backspace' || e.key === 'Delete' || (e.key.length === 1 && TYPING_CHARACTERS.includes(e.key)));

export function createDeferredNumberField(options: DeferredNumberFieldOptions): DeferredNumberField {
  const { timers } = options;
  let marked = false;
  let pending: string | null = null;
  let timer: TimerHandle | null = null;

  const cancel = () => {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
  };
  const mark = () => {
    marked = true;
    options.onTyped?.();
  };
  const flush = () => {
    cancel();
    if (pending === null) return;
    const text = pending;
    pending = null;
    options.commit(text);
  };

  return {
    keyDown(event) {
      if (isTypingKey(event)) mark();
    },
    pasteOrCut: mark,
    change(text) {
      if (marked) {
        marked = false;
        pending = text;
        cancel();
        timer = timers.setTimeout(flush, typedCommitDelayMs);
        return;
      }
      cancel();
      pending = null;
      options.onUntypedChange?.();
      options.commit(text);
    },
    blur: flush,
    pendingText: () => pending,
    dispose() {
      cancel();
      pending = null;
      marked = false;
    },
  };
}
