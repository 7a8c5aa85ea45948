// Where the frame opens the auxiliary windows (preferences, gear data, About, examples, save video):
// each in its own window on the desktop, else in the page's fallback for it.

import type { AuxiliaryKind } from './frameActions';
import type { MainAuxWindows } from '../windows/useMainAuxWindows';

export interface AuxiliaryContext {
  windows: MainAuxWindows;
  /** File → Save video: the save-video window, or the recording at once in web mode. */
  openSaveVideo(): Promise<void>;
}

export function openAuxiliary(kind: AuxiliaryKind, { windows, openSaveVideo }: AuxiliaryContext): void {
  const opened =
    kind === 'preferences'
      ? windows.openPreferences()
      : kind === 'gear-profile'
        ? windows.openGearProfile()
        : kind === 'about'
          ? windows.openAbout()
          : kind === 'examples'
            ? windows.openExamples()
            : openSaveVideo();
  opened.catch((error: unknown) => console.error(`Could not open the ${kind} window.`, error));
}
