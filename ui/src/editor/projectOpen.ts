// Opening a project text: read it, put it into the editor in one change, and say what is now saved.

import type { Language } from '../core/textDictionary';
import type { EditorState } from './editorState';
import type { EditorStore } from './editorStore';
import type { ProjectFile } from './projectFile';
import { parseProjectText } from './projectFileReader';
import { applyLoadedProject } from './projectLoad';
import type { IdSources } from './savedRelations';
import { projectDataText } from './savedBaseline';

export const invalidProjectFileMessage = (lang: Language): string =>
  lang === 'en' ? 'Invalid planetary file.' : 'Arquivo de planetária inválido.';

/**
 * The file's train, conditions, gear data, projection, time scale, decimals and saved relations
 * replace the editor's; hidden parts and the other preferences stay.
 */
export function applyProjectData(state: EditorState, file: ProjectFile, filePath: string | null): EditorState {
  return applyLoadedProject(state, file.data, filePath);
}

export type LoadProjectResult =
  | { ok: true; state: EditorState; file: ProjectFile; baseline: string }
  | { ok: false; alert: string };

/**
 * A refused text changes nothing and gives the alert to show. An accepted one gives the next
 * state and the saved baseline: the compact text of the data as read, which is also the data the
 * editor holds, so a file the editor wrote opens clean.
 */
export function loadProjectText(
  state: EditorState,
  text: string,
  path: string | null,
  lang: Language,
  sources?: IdSources,
): LoadProjectResult {
  const file = parseProjectText(text, lang, sources);
  if (!file) return { ok: false, alert: invalidProjectFileMessage(lang) };
  return { ok: true, state: applyProjectData(state, file, path), file, baseline: projectDataText(file.data) };
}

/**
 * `loadProjectText` on the store's editor: an accepted project replaces the state with a fresh
 * undo history (the store clears the results and drops the typing delay). The caller keeps the
 * baseline, shows the alert of a refused text and reports the example marker as cleared.
 */
export function openProjectText(
  store: EditorStore,
  text: string,
  path: string | null,
  sources?: IdSources,
): LoadProjectResult {
  const { editor, lang } = store.getState();
  const result = loadProjectText(editor, text, path, lang, sources);
  if (result.ok) store.replaceState(result.state);
  return result;
}
