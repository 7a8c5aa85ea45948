// 3D DXF of one body: a 3DFACE per triangle (fourth corner on the third), in millimetres.

import type { Object3D } from 'three';
import { forEachWorldTriangle } from './triangles';

const header = ['0', 'SECTION', '2', 'HEADER', '9', '$INSUNITS', '70', '4', '0', 'ENDSEC', '0', 'SECTION', '2', 'ENTITIES'];
const footer = ['0', 'ENDSEC', '0', 'EOF'];

const fixed = (v: number) => v.toFixed(6);

/** The text of the whole file, lines joined by line feeds, none after the last. */
export function writeDxfText(group: Object3D): string {
  const lines = [...header];
  forEachWorldTriangle(group, (a, b, c) => {
    lines.push(
      '0', '3DFACE', '8', '0',
      '10', fixed(a.x), '20', fixed(a.y), '30', fixed(a.z),
      '11', fixed(b.x), '21', fixed(b.y), '31', fixed(b.z),
      '12', fixed(c.x), '22', fixed(c.y), '32', fixed(c.z),
      '13', fixed(c.x), '23', fixed(c.y), '33', fixed(c.z),
    );
  });
  lines.push(...footer);
  return lines.join('\n');
}
