// 3D DXF of one body: a 3DFACE per triangle (fourth corner on the third), in millimetres.

import type { Object3D } from 'three';
import { forEachWorldTriangle } from './triangles';

const header = ['0', 'SECTION', '2', 'HEADER', '9', '$INSUNITS', '70', '4', '0', 'ENDSEC', '0', 'SECTION', '2', 'ENTITIES'].join('\n');
const footer = ['0', 'ENDSEC', '0', 'EOF'].join('\n');

const fixed = (v: number) => v.toFixed(6);

/** The text of the whole file, lines joined by line feeds, none after the last. */
export function writeDxfText(group: Object3D): string {
  // One piece of text per face: a list of every line would hold millions of strings for a large body.
  const faces: string[] = [header];
  forEachWorldTriangle(group, (a, b, c) => {
    const cx = fixed(c.x);
    const cy = fixed(c.y);
    const cz = fixed(c.z);
    faces.push(
      `0\n3DFACE\n8\n0\n10\n${fixed(a.x)}\n20\n${fixed(a.y)}\n30\n${fixed(a.z)}\n11\n${fixed(b.x)}\n21\n${fixed(b.y)}\n31\n${fixed(b.z)}` +
        `\n12\n${cx}\n22\n${cy}\n32\n${cz}\n13\n${cx}\n23\n${cy}\n33\n${cz}`,
    );
  });
  faces.push(footer);
  return faces.join('\n');
}
