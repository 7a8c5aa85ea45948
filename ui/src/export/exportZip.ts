// The two export actions: build the bodies, write one STL or DXF file per body and save them as
// one ZIP archive, reporting progress and letting the page paint between steps.

import { saveZipExport, zipFilterExtensions, zipFilterName, type ExportEntry, type ExportRoad } from './archive';
import { buildBodiesFromPlan, disposeExportBodies, isJoinedBody, type ExportBody } from './bodies';
import { planExportBodies } from './bodyPlan';
import { joinInWorkers } from './joinRoads';
import { startJoining } from './joinBodies';
import { writeDxfText } from './dxfText';
import { reportExportProgress, yieldToNextFrame, type ExportProgressCallback } from './progress';
import type { ExportRequest } from './request';
import { writeStlText } from './stlText';
import { bodyFlawsText, nothingExportedText, type ExportLanguage } from './texts';
import { countTriangles } from './triangles';

export type ExportFormat = 'stl' | 'dxf';

export interface ExportOptions extends ExportRoad {
  /** Used when not blank after trimming. */
  fileName?: string;
  onProgress?: ExportProgressCallback;
  /** Tells the user when the export ends with nothing to write; the language of that message. */
  alert?: (message: string) => void;
  language?: ExportLanguage;
  /** The clock of the default archive name. */
  now?: () => Date;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** Local time as YYYY-MM-DD_HHMMSS. */
export function exportTimestamp(date: Date = new Date()): string {
  const day = `${String(date.getFullYear()).padStart(4, '0')}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
  return `${day}_${pad2(date.getHours())}${pad2(date.getMinutes())}${pad2(date.getSeconds())}`;
}

export function exportArchiveName(format: ExportFormat, fileName: string | undefined, date: Date = new Date()): string {
  const trimmed = typeof fileName === 'string' ? fileName.trim() : '';
  return trimmed !== '' ? trimmed : `doriveriro-${format}-${exportTimestamp(date)}.zip`;
}

const encoder = new TextEncoder();

/**
 * Each value with its index as its promise settles, so the bodies ready first are written while the
 * others are still being joined; of several ready at once, the first in the list.
 */
async function* asReady<T>(promises: readonly Promise<T>[]): AsyncGenerator<[number, T]> {
  const ready = new Map<number, { value?: T; error?: unknown; failed: boolean }>();
  let wake: (() => void) | null = null;
  promises.forEach((p, i) => {
    p.then(
      (value) => ready.set(i, { value, failed: false }),
      (error: unknown) => ready.set(i, { error, failed: true }),
    ).finally(() => wake?.());
  });
  for (let left = promises.length; left > 0; left--) {
    while (ready.size === 0) await new Promise<void>((resolve) => (wake = resolve));
    const i = Math.min(...ready.keys());
    const settled = ready.get(i)!;
    ready.delete(i);
    if (settled.failed) throw settled.error;
    yield [i, settled.value as T];
  }
}

async function runExport(format: ExportFormat, request: ExportRequest, options: ExportOptions = {}): Promise<void> {
  const { onProgress } = options;
  const name = exportArchiveName(format, options.fileName, options.now ? options.now() : new Date());
  let path: string | null = null;
  if (options.saver) {
    try {
      path = await options.saver.pickSavePath({ fileName: name, filterName: zipFilterName, filterExtensions: [...zipFilterExtensions] });
    } catch {
      path = null;
    }
    if (typeof path !== 'string' || path === '') return;
  }
  // Past this point the user asked for a file: ending without one must not go unsaid.
  const nothingExported = () => options.alert?.(nothingExportedText(options.language));

  reportExportProgress(onProgress, { phase: 'building_mesh', progress: 0.08 });
  const plan = planExportBodies(request);
  // The workers start and load the solid library while the bodies are built.
  const joins = plan ? plan.bodies.filter(isJoinedBody).length : 0;
  const road = joins > 0 ? joinInWorkers(undefined, joins) : null;
  await yieldToNextFrame();
  let built: ExportBody[] | null;
  try {
    built = plan ? buildBodiesFromPlan(plan) : null;
  } catch (error) {
    road?.close();
    throw error;
  }
  if (!built || built.length === 0) {
    road?.close();
    nothingExported();
    return;
  }
  // The unions run while the files of the bodies ready first are written.
  const joining = startJoining(built, road);
  const written: ExportBody[] = [];
  try {
    const total = built.length;
    // In body order, whatever order the bodies come ready in.
    const files: (ExportEntry | null)[] = built.map(() => null);
    reportExportProgress(onProgress, { phase: 'encoding_files', progress: 0.34, current: 0, total });
    await yieldToNextFrame();
    let done = 0;
    for await (const [i, body] of asReady(joining.bodies)) {
      written.push(body);
      if (format === 'stl') {
        files[i] = { name: `${body.name}.stl`, bytes: encoder.encode(writeStlText(body.group)) };
      } else if (countTriangles(body.group) > 0) {
        files[i] = { name: `${body.name}.dxf`, bytes: encoder.encode(writeDxfText(body.group)) };
      }
      done++;
      reportExportProgress(onProgress, { phase: 'encoding_files', progress: 0.34 + (0.5 * done) / total, current: done, total });
      await yieldToNextFrame();
    }
    const entries = files.filter((e): e is ExportEntry => e !== null);
    if (entries.length === 0) {
      nothingExported();
      return;
    }
    reportExportProgress(onProgress, { phase: 'zipping', progress: 0.9 });
    await yieldToNextFrame();
    await saveZipExport(entries, name, path, onProgress, options);
    reportExportProgress(onProgress, { phase: 'done', progress: 1 });
    // The files are written all the same, but a body that is no single solid must not go unsaid.
    const flaws = await joining.flaws();
    const inArchive = (name: string) => entries.some((e) => e.name === `${name}.${format}`);
    const unjoined = flaws.unjoined.filter((u) => inArchive(u.name));
    const separate = flaws.separate.filter((s) => inArchive(s.name));
    for (const u of unjoined) console.warn(`export: ${u.name} not joined (${u.reason})`);
    for (const s of separate) console.warn(`export: ${s.name} is ${s.shells} separate solids`);
    const message = bodyFlawsText({ unjoined, separate }, options.language);
    if (message) options.alert?.(message);
  } finally {
    joining.close();
    disposeExportBodies(written);
    disposeExportBodies(built);
  }
}

export function exportStlZip(request: ExportRequest, options?: ExportOptions): Promise<void> {
  return runExport('stl', request, options);
}

export function exportDxfZip(request: ExportRequest, options?: ExportOptions): Promise<void> {
  return runExport('dxf', request, options);
}
