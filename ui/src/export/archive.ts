// The export archive: stored (uncompressed) ZIP entries with CRC-32, saved through the desktop
// program or offered as a browser download.

import { zipSync, type Zippable } from 'fflate';
import { reportExportProgress, yieldToNextFrame, type ExportProgressCallback } from './progress';

export interface ExportEntry {
  name: string;
  bytes: Uint8Array;
}

export const zipFilterName = 'Arquivo ZIP';
export const zipFilterExtensions = ['zip'];
export const saveZipFailedText = 'Failed to save ZIP export file.';

/**
 * The two native file operations the desktop road needs; the page's command wrappers supply them
 * (pick_binary_file_save_path_dialog and save_binary_file_to_path).
 */
export interface ExportFileSaver {
  /** The chosen path, or null when the user cancelled. */
  pickSavePath(request: { fileName: string; filterName: string; filterExtensions: string[] }): Promise<string | null>;
  /** True when written. */
  saveBytes(request: { path: string; bytes: Uint8Array }): Promise<boolean>;
}

export type DownloadArchive = (bytes: Uint8Array, fileName: string) => void;

/** Where the archive goes: through the desktop program when a saver is given, else a download. */
export interface ExportRoad {
  saver?: ExportFileSaver | null;
  download?: DownloadArchive;
}

export function zipStoredEntries(entries: readonly ExportEntry[], mtime: Date = new Date()): Uint8Array {
  const files: Zippable = {};
  for (const entry of entries) files[entry.name] = [entry.bytes, { level: 0 }];
  return zipSync(files, { level: 0, mtime });
}

/** Clicks a temporary link to the archive; the URL is released once the browser has taken it. */
export function downloadArchive(bytes: Uint8Array, fileName: string): void {
  const blob = new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/zip' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 500);
}

export async function saveZipExport(
  entries: readonly ExportEntry[],
  fileName: string,
  chosenPath: string | null,
  onProgress: ExportProgressCallback | undefined,
  road: ExportRoad = {},
): Promise<void> {
  const bytes = zipStoredEntries(entries);
  if (road.saver) {
    if (!chosenPath) return;
    reportExportProgress(onProgress, { phase: 'saving', progress: 0.96 });
    await yieldToNextFrame();
    let saved = false;
    try {
      saved = (await road.saver.saveBytes({ path: chosenPath, bytes })) === true;
    } catch {
      saved = false;
    }
    if (!saved) throw new Error(saveZipFailedText);
    return;
  }
  (road.download ?? downloadArchive)(bytes, fileName);
}
