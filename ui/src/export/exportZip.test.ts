import { strFromU8, unzipSync } from 'fflate';
import { describe, expect, it, vi } from 'vitest';
import type { Stage } from '../core/train';
import type { ExportFileSaver } from './archive';
import { exportArchiveName, exportDxfZip, exportStlZip, exportTimestamp, type ExportOptions } from './exportZip';
import type { ExportProgress } from './progress';
import type { ExportRequest } from './request';

const oneStage: Stage = { id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 1 };
const request = (extra: Partial<ExportRequest> = {}): ExportRequest => ({ stages: [oneStage], couplings: [], gear: {}, ...extra });
/** Only the carrier of a stage without planets: a body with no triangles. */
const emptyCarrier = request({ stages: [{ id: 1, solarZ: 40, planetsZ: [], annulusZ: 80 }], visibleOmegaIds: ['omega_b1'] });

function desktop(path: string | null, saved: boolean | Error = true) {
  const written: { path: string; bytes: Uint8Array }[] = [];
  const saver: ExportFileSaver = {
    pickSavePath: vi.fn(async () => path),
    saveBytes: vi.fn(async (r) => {
      if (saved instanceof Error) throw saved;
      written.push(r);
      return saved;
    }),
  };
  return { saver, written };
}

function recorder(): { options: ExportOptions; progress: ExportProgress[]; downloads: { bytes: Uint8Array; name: string }[]; alerts: string[] } {
  const progress: ExportProgress[] = [];
  const downloads: { bytes: Uint8Array; name: string }[] = [];
  const alerts: string[] = [];
  return {
    progress,
    downloads,
    alerts,
    options: {
      fileName: 'gears.zip',
      onProgress: (p) => progress.push(p),
      download: (bytes, name) => downloads.push({ bytes, name }),
      alert: (text) => alerts.push(text),
    },
  };
}

describe('exportStlZip and exportDxfZip in a browser', () => {
  it('downloads one entry per body in body order and reports each step, never "saving"', async () => {
    const r = recorder();
    await exportStlZip(request(), r.options);
    expect(r.downloads.map((d) => d.name)).toEqual(['gears.zip']);
    const entries = unzipSync(r.downloads[0].bytes);
    expect(Object.keys(entries)).toEqual(['sun1.stl', 'planet1_1.stl', 'ring1.stl', 'arm1.stl']);
    expect(strFromU8(entries['sun1.stl']).startsWith('solid exported\n\tfacet normal ')).toBe(true);
    expect(r.progress.map((p) => [p.phase, p.progress, p.current])).toEqual([
      ['building_mesh', 0.08, undefined],
      ['encoding_files', 0.34, 0],
      ...[1, 2, 3, 4].map((i) => ['encoding_files', 0.34 + (0.5 * i) / 4, i]),
      ['zipping', 0.9, undefined],
      ['done', 1, undefined],
    ]);
    expect(r.alerts).toEqual([]);
  });

  it('stores the entries uncompressed, so the text stands in the archive as written', async () => {
    const r = recorder();
    await exportDxfZip(request(), r.options);
    const bytes = r.downloads[0].bytes;
    const dxf = unzipSync(bytes)['arm1.dxf'];
    expect(strFromU8(dxf).startsWith('0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n')).toBe(true);
    expect(strFromU8(dxf).endsWith('\n0\nEOF')).toBe(true);
    const text = strFromU8(bytes, true);
    expect(text.includes(strFromU8(dxf))).toBe(true);
  });

  it('writes an empty solid in STL but leaves a body without triangles out of DXF, and says when nothing is left', async () => {
    const stl = recorder();
    await exportStlZip(emptyCarrier, stl.options);
    expect(strFromU8(unzipSync(stl.downloads[0].bytes)['arm1.stl'])).toBe('solid exported\nendsolid exported\n');
    const dxf = recorder();
    await exportDxfZip(emptyCarrier, { ...dxf.options, language: 'en' });
    expect(dxf.downloads).toEqual([]);
    expect(dxf.progress.map((p) => p.phase)).not.toContain('done');
    expect(dxf.alerts).toEqual(['Nothing was exported: there are no parts with geometry to export.']);
  });
});

describe('exportStlZip and exportDxfZip on the desktop', () => {
  it('asks for the path first, then writes the archive there as a list of bytes', async () => {
    const r = recorder();
    const { saver, written } = desktop('/home/u/gears.zip');
    await exportDxfZip(request(), { ...r.options, saver });
    expect(saver.pickSavePath).toHaveBeenCalledWith({ fileName: 'gears.zip', filterName: 'Arquivo ZIP', filterExtensions: ['zip'] });
    expect(written).toHaveLength(1);
    expect(written[0].path).toBe('/home/u/gears.zip');
    expect(Object.keys(unzipSync(written[0].bytes))).toEqual(['sun1.dxf', 'planet1_1.dxf', 'ring1.dxf', 'arm1.dxf']);
    expect(r.progress.slice(-2).map((p) => [p.phase, p.progress])).toEqual([
      ['saving', 0.96],
      ['done', 1],
    ]);
    expect(r.downloads).toEqual([]);
  });

  it.each([
    ['cancelled', desktop(null).saver],
    ['failed', { pickSavePath: async () => Promise.reject(new Error('no dialog')), saveBytes: async () => true }],
  ])('ends silently when the save dialog is %s', async (_name, saver) => {
    const r = recorder();
    await exportStlZip(request(), { ...r.options, saver });
    expect([r.progress, r.alerts, r.downloads]).toEqual([[], [], []]);
  });

  it.each([
    ['STL, every member hidden', exportStlZip, request({ visibleOmegaIds: [] }), 'pt', 'Nada foi exportado: não há peças com geometria para exportar.'],
    ['DXF, no triangles', exportDxfZip, emptyCarrier, 'en', 'Nothing was exported: there are no parts with geometry to export.'],
  ] as const)('after a path was picked, tells the user when nothing is exported (%s)', async (_name, run, req, language, text) => {
    const r = recorder();
    const { saver, written } = desktop('/tmp/x.zip');
    await run(req, { ...r.options, saver, language });
    expect(written).toEqual([]);
    expect(r.alerts).toEqual([text]);
  });

  it.each([
    ['answers false', false],
    ['fails', new Error('disk full')],
  ] as const)('fails with the save error when the write %s', async (_name, outcome) => {
    const r = recorder();
    const { saver } = desktop('/tmp/x.zip', outcome);
    await expect(exportStlZip(request(), { ...r.options, saver })).rejects.toThrow('Failed to save ZIP export file.');
    expect(r.progress.map((p) => p.phase)).not.toContain('done');
  });
});

describe('archive names', () => {
  it('falls back to the default name with the local time for a blank file name', () => {
    const at = new Date(2026, 0, 5, 9, 30, 7);
    expect(exportTimestamp(at)).toBe('2026-01-05_093007');
    expect(exportArchiveName('dxf', '   ', at)).toBe('doriveriro-dxf-2026-01-05_093007.zip');
    expect(exportArchiveName('stl', undefined, at)).toBe('doriveriro-stl-2026-01-05_093007.zip');
    expect(exportArchiveName('stl', '  gears.zip ', at)).toBe('gears.zip');
  });

  it('passes the default name to the save dialog when no name is given', async () => {
    const { saver } = desktop(null);
    await exportStlZip(request(), { saver, now: () => new Date(2026, 11, 31, 23, 5, 9) });
    expect(saver.pickSavePath).toHaveBeenCalledWith(expect.objectContaining({ fileName: 'doriveriro-stl-2026-12-31_230509.zip' }));
  });
});
