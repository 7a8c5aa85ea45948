// Writes the STL and DXF archives of the sample trains into a folder, with a manifest of the
// entries and triangle counts that the outside tools must find in them.

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildExportBodies, disposeExportBodies } from '../../src/export/bodies';
import { exportDxfZip, exportStlZip } from '../../src/export/exportZip';
import { sampleTrains } from '../../src/export/sampleTrains';
import { countTriangles } from '../../src/export/triangles';

const out = process.argv[2];
if (!out) throw new Error('usage: write-archives.ts FOLDER');

const manifest: Record<string, { entries: string[]; triangles: Record<string, number> }> = {};
for (const [name, request] of Object.entries(sampleTrains)) {
  const bodies = buildExportBodies(request) ?? [];
  const triangles: Record<string, number> = {};
  for (const body of bodies) triangles[body.name] = countTriangles(body.group);
  disposeExportBodies(bodies);
  for (const format of ['stl', 'dxf'] as const) {
    const file = `${name}-${format}.zip`;
    const run = format === 'stl' ? exportStlZip : exportDxfZip;
    await run(request, { fileName: file, download: (bytes) => writeFileSync(join(out, file), bytes) });
    const names = bodies.filter((b) => format === 'stl' || triangles[b.name] > 0).map((b) => `${b.name}.${format}`);
    manifest[file] = { entries: names, triangles: Object.fromEntries(names.map((n) => [n, triangles[n.replace(/\.\w+$/, '')]])) };
  }
}
writeFileSync(join(out, 'manifest.json'), JSON.stringify(manifest, null, 1));
