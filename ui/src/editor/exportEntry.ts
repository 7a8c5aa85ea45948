// The editor's side of an export: the archive's name, the texts of the progress overlay and of the
// failure alert, in the page's two languages.

import { projectBaseName } from '../core/fileNames';
import type { Language } from '../core/textDictionary';
import type { ExportFormat, ExportProgress } from '../export';

export function exportZipFileName(filePath: string | null, lang: Language): string {
  return `${projectBaseName(filePath, lang)}.zip`;
}

const kindText = (format: ExportFormat) => (format === 'stl' ? 'STL' : 'DXF');

export const exportProgressHeading = (format: ExportFormat, lang: Language): string =>
  `${lang === 'en' ? 'Exporting ' : 'Exportando '}${kindText(format)}`;

/** The whole percent, held within 0 to 100. */
export function exportPercent(progress: ExportProgress): number {
  const p = Math.floor(progress.progress * 100);
  return Number.isFinite(p) ? Math.min(100, Math.max(0, p)) : 0;
}

export function exportProgressText(progress: ExportProgress, format: ExportFormat, lang: Language): string {
  const en = lang === 'en';
  const kind = kindText(format);
  switch (progress.phase) {
    case 'building_mesh':
      return en ? `Preparing ${kind} geometry...` : `Preparando geometria ${kind}...`;
    case 'encoding_files': {
      const { current, total } = progress;
      if (typeof current === 'number' && Number.isFinite(current) && typeof total === 'number' && total > 0) {
        return en ? `Generating files (${current}/${total})...` : `Gerando arquivos (${current}/${total})...`;
      }
      return en ? 'Generating files...' : 'Gerando arquivos...';
    }
    case 'zipping':
      return en ? 'Compressing ZIP...' : 'Compactando ZIP...';
    case 'saving':
      return en ? 'Saving file...' : 'Salvando arquivo...';
    default:
      return en ? 'Finishing export...' : 'Finalizando exportação...';
  }
}

export function exportFailedText(format: ExportFormat, lang: Language): string {
  const kind = kindText(format);
  return lang === 'en' ? `Failed to export ${kind}.` : `Falha ao exportar ${kind}.`;
}
