// Writes the STL and DXF archives of the sample trains and the examples into a folder, with a
// manifest of what the outside tools must find in each entry: its triangles, the volume the export
// meant to write, and the volume of the union of the body's pieces against the joined body's,
// measured on the same rays.

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { defaultPreferences } from '../../src/core/preferences';
import { createEditorStore } from '../../src/editor/editorStore';
import type { ExampleId } from '../../src/editor/editorState';
import { buildExportBodies, disposeExportBodies } from '../../src/export/bodies';
import { exportRequestOf } from '../../src/export/editorRequest';
import { exportDxfZip, exportStlZip } from '../../src/export/exportZip';
import { joinExportBodies, worldPieces } from '../../src/export/joinBodies';
import type { ExportRequest } from '../../src/export/request';
import { sampleTrains } from '../../src/export/sampleTrains';
import { boundsGrid, enclosedVolume, unionRayVolume } from './rayVolume';

const out = process.argv[2];
if (!out) throw new Error('usage: write-archives.ts FOLDER');

function exampleRequest(id: ExampleId): ExportRequest {
  const store = createEditorStore({ lang: 'en', preferences: defaultPreferences('en') });
  store.loadExample(id);
  const { editor } = store.getState();
  store.dispose();
  return exportRequestOf({ stages: editor.stages, couplings: editor.couplings, gearProfile: editor.gear.shared, hiddenParts: new Set(), exportVisibleOnly: false });
}

const trains: Record<string, ExportRequest> = {
  ...sampleTrains,
  'example-1': exampleRequest('EX1'),
  'example-2': exampleRequest('EX2'),
  'example-3': exampleRequest('EX3'),
  'example-4': exampleRequest('EX4'),
};

interface BodyFacts {
  triangles: number;
  pieces: number;
  volume: number;
  unionRayVolume: number;
  joinedRayVolume: number;
  notJoined?: string;
}

const manifest: Record<string, { entries: string[]; bodies: Record<string, BodyFacts> }> = {};
for (const [name, request] of Object.entries(trains)) {
  const built = buildExportBodies(request) ?? [];
  const joined = await joinExportBodies(built);
  const facts: Record<string, BodyFacts> = {};
  built.forEach((body, i) => {
    const pieces = worldPieces(body.group);
    const surface = worldPieces(joined.bodies[i].group);
    const corners = surface.length === 1 ? surface[0] : new Float64Array(0);
    const grid = boundsGrid(pieces);
    facts[body.name] = {
      triangles: surface.reduce((n, s) => n + s.length / 9, 0),
      pieces: pieces.length,
      volume: enclosedVolume(corners),
      unionRayVolume: pieces.length > 0 ? unionRayVolume(pieces, grid) : 0,
      joinedRayVolume: surface.length > 0 ? unionRayVolume(surface, grid) : 0,
      ...(joined.unjoined.find((u) => u.name === body.name) ? { notJoined: joined.unjoined.find((u) => u.name === body.name)?.reason } : {}),
    };
  });
  disposeExportBodies(joined.bodies);
  disposeExportBodies(built);
  for (const format of ['stl', 'dxf'] as const) {
    const file = `${name}-${format}.zip`;
    const run = format === 'stl' ? exportStlZip : exportDxfZip;
    await run(request, { fileName: file, download: (bytes) => writeFileSync(join(out, file), bytes) });
    const names = built.filter((b) => format === 'stl' || facts[b.name].triangles > 0).map((b) => b.name);
    manifest[file] = {
      entries: names.map((n) => `${n}.${format}`),
      bodies: Object.fromEntries(names.map((n) => [`${n}.${format}`, facts[n]])),
    };
  }
}
writeFileSync(join(out, 'manifest.json'), JSON.stringify(manifest, null, 1));
