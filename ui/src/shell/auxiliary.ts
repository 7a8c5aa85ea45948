// Where the frame opens the auxiliary windows (preferences, gear data, About, examples, save video):
// each in its own window on the desktop, else in the page's fallback for it.

import type { AuxiliaryKind } from './frameActions';
import type { MainAuxWindows } from './useMainAuxWindows';

export function openAuxiliary(kind: AuxiliaryKind, windows: MainAuxWindows): void {
  switch (kind) {
    case 'preferences':
      void windows.openPreferences();
      break;
    case 'gear-profile':
      void windows.openGearProfile();
      break;
    case 'about':
      void windows.openAbout();
      break;
    case 'examples':
      void windows.openExamples();
      break;
    case 'save-video':
      // The save-video page and its web-mode recording belong to the video export.
      break;
  }
}
