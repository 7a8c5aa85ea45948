// Typed numbers commit 500 ms after the last key, so that "25" does not pass through 2 (and its
// corrections) on the way; arrows and autofill commit at once. While the field is being typed in it
// keeps showing the text typed, even after a commit: replacing "3" by the clamped 6 mid-typing would
// turn a slowly typed "32" into 62. The committed value shows once the field is left or Enter is pressed,
// and when the project moves on (undo, redo, another project) while the field keeps the focus.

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
  /** Told whenever the field comes to hold, or stops holding, a typed text not yet committed. */
  onPendingChange?: () => void;
  /** Told when the field goes away for good. */
  onDispose?: () => void;
}

export interface DeferredNumberField {
  keyDown(event: KeyPress): void;
  pasteOrCut(): void;
  change(text: string): void;
  /** Leaving the field, and Enter: the typed text commits now and the committed value shows again. */
  blur(): void;
  /** The typed text not yet committed; null when none. */
  pendingText(): string | null;
  /** The text the field shows instead of the committed value while it is typed in; null when none. */
  shownText(): string | null;
  /**
   * Before the project moves on (undo, redo, another project): the typed text commits now, to the
   * project it was typed in, and the field shows the committed value again even though it keeps the focus.
   */
  settle(): void;
  /** The typed text is dropped uncommitted and the field shows the committed value again. */
  discard(): void;
  /** Told whenever `shownText` changes. */
  subscribe(listener: () => void): () => void;
  dispose(): void;
}

// The field is a text box (so that "1,5" can be typed), so every printable key changes its text:
// an exponent's "e" is typing as much as a digit, and a stray letter stays visible until it is left.
export const isTypingKey = (e: KeyPress): boolean =>
  !e.ctrlKey && !e.metaKey && !e.altKey && (e.key === 'Backspace' || e.key === 'Delete' || e.key.length === 1);

export function createDeferredNumberField(options: DeferredNumberFieldOptions): DeferredNumberField {
  const { timers } = options;
  let marked = false;
  let pending: string | null = null;
  let shown: string | null = null;
  let timer: TimerHandle | null = null;
  const listeners = new Set<() => void>();

  const cancel = () => {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
  };
  const setPending = (text: string | null) => {
    const had = pending !== null;
    pending = text;
    if (had !== (text !== null)) options.onPendingChange?.();
  };
  const setShown = (text: string | null) => {
    if (shown === text) return;
    shown = text;
    for (const listener of [...listeners]) listener();
  };
  const mark = () => {
    marked = true;
    options.onTyped?.();
  };
  const flush = () => {
    cancel();
    if (pending === null) return;
    const text = pending;
    setPending(null);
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
        cancel();
        setPending(text);
        setShown(text);
        timer = timers.setTimeout(flush, typedCommitDelayMs);
        return;
      }
      cancel();
      setPending(null);
      setShown(null);
      options.onUntypedChange?.();
      options.commit(text);
    },
    blur() {
      flush();
      setShown(null);
    },
    pendingText: () => pending,
    shownText: () => shown,
    settle() {
      marked = false;
      flush();
      setShown(null);
    },
    discard() {
      marked = false;
      cancel();
      setPending(null);
      setShown(null);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose() {
      cancel();
      marked = false;
      setPending(null);
      shown = null;
      listeners.clear();
      options.onDispose?.();
    },
  };
}
