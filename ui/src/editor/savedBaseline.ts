// The saved baseline and the unsaved-changes test: compact texts of the project's data compared.

import type { EditorState } from './editorState';
import { buildProjectData, orderedData, type ProjectData } from './projectFile';

/** The compact JSON text of a project's data, keys in the file's order. */
export const projectDataText = (data: ProjectData): string => JSON.stringify(orderedData(data));

/**
 * The baseline after the first render, a successful Save or Save As and New project: the data the
 * editor holds now (`savedAt` plays no part).
 */
export const savedBaseline = (state: EditorState): string => JSON.stringify(buildProjectData(state));

export interface UnsavedChangesCheck {
  unsaved: boolean;
  /** The baseline to keep: the given one, or the current text when there was none yet. */
  baseline: string;
}

/** Every field of the data counts; with no baseline yet the current text becomes it and nothing is unsaved. */
export function hasUnsavedChanges(state: EditorState, baseline: string | null): UnsavedChangesCheck {
  const current = savedBaseline(state);
  if (baseline === null) return { unsaved: false, baseline: current };
  return { unsaved: current !== baseline, baseline };
}
