// Tiny factories shared by the editor's tests.

import { defaultPreferences } from '../core/preferences';
import type { Stage } from '../core/train';
import { applyEditorEdit, initialEditorState, type EditorEdit } from './editorEdits';
import type { EditorState } from './editorState';

export const stage = (id: number, solarZ: number | null, planetsZ: number[], annulusZ: number | null, extra: Partial<Stage> = {}): Stage => ({
  id,
  solarZ,
  planetsZ,
  annulusZ,
  ...extra,
});

/** The initial editor in English with "." and one decimal, optionally with other fields. */
export function editor(fields: Partial<EditorState> = {}): EditorState {
  return { ...initialEditorState(defaultPreferences('en')), ...fields };
}

export const apply = (state: EditorState, ...edits: EditorEdit[]): EditorState =>
  edits.reduce(applyEditorEdit, state);
