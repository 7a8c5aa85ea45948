import { describe, expect, it } from 'vitest';
import type { ExportProgress } from '../export';
import { fileNameFromPath, stripFileExtension } from '../core/fileNames';
import { exportFailedText, exportPercent, exportProgressHeading, exportProgressText, exportZipFileName } from './exportEntry';

const progress = (phase: ExportProgress['phase'], extra: Partial<ExportProgress> = {}): ExportProgress => ({ phase, progress: 0.5, ...extra });

describe('export archive name', () => {
  it.each([
    ['/home/ana/gears.girx', 'en', 'gears.zip'],
    ['C:\\work\\train.v2.girx', 'pt', 'train.v2.zip'],
    ['/home/ana/.girx', 'en', '.girx.zip'],
    ['  /home/ana/plain  ', 'en', 'plain.zip'],
    [null, 'en', 'Untitled.zip'],
    [null, 'pt', 'Sem Título.zip'],
    ['   ', 'pt', 'Sem Título.zip'],
  ] as const)('%j in %s is proposed as %j', (path, lang, name) => {
    expect(exportZipFileName(path, lang)).toBe(name);
  });

  it('takes the text itself when the path ends in a separator, and keeps a blank text', () => {
    expect(fileNameFromPath(' dir/ ')).toBe('dir/');
    expect(fileNameFromPath('  ')).toBe('  ');
    expect(stripFileExtension('  ')).toBe('');
  });
});

describe('export progress texts', () => {
  it.each([
    [progress('building_mesh'), 'en', 'Preparing STL geometry...', 'stl'],
    [progress('building_mesh'), 'pt', 'Preparando geometria DXF...', 'dxf'],
    [progress('encoding_files', { current: 2, total: 7 }), 'en', 'Generating files (2/7)...', 'stl'],
    [progress('encoding_files', { current: 0, total: 0 }), 'pt', 'Gerando arquivos...', 'stl'],
    [progress('encoding_files'), 'en', 'Generating files...', 'dxf'],
    [progress('zipping'), 'pt', 'Compactando ZIP...', 'stl'],
    [progress('saving'), 'en', 'Saving file...', 'stl'],
    [progress('done'), 'pt', 'Finalizando exportação...', 'dxf'],
  ] as const)('%j in %s reads %j', (p, lang, text, format) => {
    expect(exportProgressText(p, format, lang)).toBe(text);
  });

  it('holds the percentage within 0 to 100 and names the kind in the heading and the alert', () => {
    expect([-0.2, 0.089, 0.999, 1.4, Number.NaN].map((p) => exportPercent({ phase: 'zipping', progress: p }))).toEqual([0, 8, 99, 100, 0]);
    expect(exportProgressHeading('dxf', 'pt')).toBe('Exportando DXF');
    expect(exportProgressHeading('stl', 'en')).toBe('Exporting STL');
    expect(exportFailedText('stl', 'pt')).toBe('Falha ao exportar STL.');
    expect(exportFailedText('dxf', 'en')).toBe('Failed to export DXF.');
  });
});
