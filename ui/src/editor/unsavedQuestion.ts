// The editor's own unsaved-changes question: at most one at a time, answered by its dialog.

import type { Language } from '../core/textDictionary';
import type { UnsavedChangesChoice } from '../bridge/nativeCommands';
import { fileNameFromPath } from '../core/fileNames';

export type { UnsavedChangesChoice };

export interface PendingQuestion {
  projectName: string;
}

export interface UnsavedQuestion {
  /** Opens the question; a second one while the first is open is answered "cancel" at once. */
  ask(projectName: string): Promise<UnsavedChangesChoice>;
  pending(): PendingQuestion | null;
  /** Closes the open question with this answer; nothing happens without one. */
  answer(choice: UnsavedChangesChoice): void;
  subscribe(listener: () => void): () => void;
  /** The editor goes away: an open question is answered "cancel". */
  dispose(): void;
}

export function createUnsavedQuestion(): UnsavedQuestion {
  let open: { question: PendingQuestion; resolve: (choice: UnsavedChangesChoice) => void } | null = null;
  const listeners = new Set<() => void>();
  const notify = () => listeners.forEach((l) => l());
  const answer = (choice: UnsavedChangesChoice) => {
    if (!open) return;
    const { resolve } = open;
    open = null;
    notify();
    resolve(choice);
  };
  return {
    ask(projectName) {
      if (open) return Promise.resolve('cancel');
      return new Promise((resolve) => {
        open = { question: { projectName }, resolve };
        notify();
      });
    },
    pending: () => open?.question ?? null,
    answer,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose: () => answer('cancel'),
  };
}

/** The name the question shows: the file's name, else the untitled name of the language. */
export function unsavedProjectName(filePath: string | null, lang: Language): string {
  if (filePath) return fileNameFromPath(filePath);
  return lang === 'en' ? 'Untitled' : 'Sem Título';
}

export interface ConfirmUnsavedOptions {
  unsaved: boolean;
  projectName: string;
  lang: Language;
  /** The native question, where there is one: nothing when it gives no usable answer. */
  askNative: ((projectName: string, lang: Language) => Promise<UnsavedChangesChoice | null>) | null;
  askInPage: (projectName: string) => Promise<UnsavedChangesChoice>;
  /** Saves the project; true when it was saved. */
  save: () => Promise<boolean>;
}

/** Whether the current project may be replaced: asked only when it has unsaved changes. */
export async function confirmUnsavedChanges(options: ConfirmUnsavedOptions): Promise<boolean> {
  if (!options.unsaved) return true;
  const native = options.askNative ? await options.askNative(options.projectName, options.lang) : null;
  const choice = native ?? (await options.askInPage(options.projectName));
  if (choice === 'cancel') return false;
  if (choice === 'dont_save') return true;
  return options.save();
}
