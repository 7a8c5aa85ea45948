// Saving a project: a download in web mode; on the desktop the native save dialog, or the current
// file's path written again.

export interface SaveRoads {
  desktop: boolean;
  download(text: string, fileName: string): void;
  /** The chosen and written path, or nothing when cancelled or failed. */
  saveDialog(defaultName: string, text: string): Promise<string | null>;
  /** True only when written. */
  saveToPath(path: string, text: string): Promise<boolean>;
}

export interface ProjectText {
  text: string;
  /** The name the save dialog proposes ("Untitled.girx" / "Sem título.girx"). */
  defaultName: string;
  /** The name a download takes. */
  downloadName: string;
}

export type SaveOutcome = { saved: false } | { saved: true; path: string | null };

/** Save As: web mode downloads; the desktop asks where, proposing the default name. */
export async function saveProjectAs(project: ProjectText, roads: SaveRoads): Promise<SaveOutcome> {
  if (!roads.desktop) {
    roads.download(project.text, project.downloadName);
    return { saved: true, path: null };
  }
  const path = await roads.saveDialog(project.defaultName, project.text);
  return path ? { saved: true, path } : { saved: false };
}

/** Save: on the desktop the current file is written again when there is one; otherwise Save As. */
export async function saveProject(project: ProjectText, filePath: string | null, roads: SaveRoads): Promise<SaveOutcome> {
  if (roads.desktop && filePath && (await roads.saveToPath(filePath, project.text))) return { saved: true, path: filePath };
  return saveProjectAs(project, roads);
}
