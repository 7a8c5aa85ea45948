// Where the frame opens the auxiliary windows (preferences, gear data, About, examples, save video).
// Until their pages exist, the gear data opens in the editor's own dialog and the others do nothing.

import type { Language } from '../core/textDictionary';
import type { MainEditorHandle } from '../editor/mainEditorHandle';
import type { AuxiliaryKind } from './frameActions';

export interface AuxiliaryContext {
  handle: MainEditorHandle;
  desktop: boolean;
  lang: Language;
}

export function openAuxiliary(kind: AuxiliaryKind, { handle }: AuxiliaryContext): void {
  if (kind === 'gear-profile') handle.openGearProfileWindow();
}
