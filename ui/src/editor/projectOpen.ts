// Opening a project text: read it, put it into the editor in one change, and say what is now saved.

import type { Language } from '../core/textDictionary';
import type { EditorState } from './editorState';
import type { EditorStore } from './editorStore';
import type { ProjectFile } from './projectFile';
import { maxChainPlanets, maxStages } from '../core/trainLimits';
import { readProjectText, type ProjectRefusal } from './projectFileReader';
import { applyLoadedProject } from './projectLoad';
import type { IdSources } from './savedRelations';
import { projectDataText } from './savedBaseline';

export const invalidProjectFileMessage = (lang: Language): string =>
  lang === 'en' ? 'Invalid planetary file.' : 'Arquivo de planetária inválido.';

/** The alert for a refused text: why, when the reader told why. */
export function refusedProjectFileMessage(refusal: ProjectRefusal | null, lang: Language): string {
  if (refusal === null) return invalidProjectFileMessage(lang);
  const count = String(refusal.count);
  if (refusal.kind === 'tooManyStages') {
    return lang === 'en'
      ? `Invalid planetary file: it has ${count} planetary stages, and at most ${maxStages} can be opened.`
      : `Arquivo de planetária inválido: tem ${count} planetárias, e no máximo ${maxStages} podem ser abertas.`;
  }
  return lang === 'en'
    ? `Invalid planetary file: it has a chain of ${count} planets, and at most ${maxChainPlanets} per planetary stage can be opened.`
    : `Arquivo de planetária inválido: tem uma cadeia de ${count} planetas, e no máximo ${maxChainPlanets} por planetária podem ser abertos.`;
}

/**
 * The baseline of a project whose file had counts the editor does not hold (rounded, or held within
 * their limits): it matches no project, so the project opens as modified and saving it is offered
 * before it is dropped.
 */
export const rewrittenOnReadingBaseline = '';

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
 * editor holds, so a file the editor wrote opens clean; a file whose counts were rewritten on
 * reading opens modified.
 */
export function loadProjectText(
  state: EditorState,
  text: string,
  path: string | null,
  lang: Language,
  sources?: IdSources,
): LoadProjectResult {
  const reading = readProjectText(text, lang, sources);
  if (!reading.ok) return { ok: false, alert: refusedProjectFileMessage(reading.refusal, lang) };
  const { file } = reading;
  const baseline = reading.countsRewritten ? rewrittenOnReadingBaseline : projectDataText(file.data);
  return { ok: true, state: applyProjectData(state, file, path), file, baseline };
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
