import { BufferAttribute, BufferGeometry, Group, Mesh } from 'three';
import { describe, expect, it } from 'vitest';
import { writeDxfText } from './dxfText';
import { writeStlText } from './stlText';

/** One triangle A(0,0,0) B(1,0,0) C(0,1,0), and its indexed twin turned over, as a parent and child. */
function tinyBody(): Group {
  const flat = new BufferGeometry();
  flat.setAttribute('position', new BufferAttribute(new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0]), 3));
  const indexed = new BufferGeometry();
  indexed.setAttribute('position', new BufferAttribute(new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9, 9]), 3));
  indexed.setIndex([0, 2, 1]);
  const group = new Group();
  const parent = new Mesh(flat);
  parent.position.set(12, -0.5, 0);
  const child = new Mesh(indexed);
  child.position.set(0, 0, 1e-7);
  parent.add(child);
  group.add(parent);
  group.scale.setScalar(1);
  group.updateMatrixWorld(true);
  return group;
}

describe('STL text', () => {
  it('writes every triangle depth-first with the normal of (C - B) x (A - B) and world vertices', () => {
    expect(writeStlText(tinyBody())).toBe(
      [
        'solid exported',
        '\tfacet normal 0 0 1',
        '\t\touter loop',
        '\t\t\tvertex 12 -0.5 0',
        '\t\t\tvertex 13 -0.5 0',
        '\t\t\tvertex 12 0.5 0',
        '\t\tendloop',
        '\tendfacet',
        '\tfacet normal 0 0 -1',
        '\t\touter loop',
        '\t\t\tvertex 12 -0.5 1e-7',
        '\t\t\tvertex 12 0.5 1e-7',
        '\t\t\tvertex 13 -0.5 1e-7',
        '\t\tendloop',
        '\tendfacet',
        'endsolid exported',
        '',
      ].join('\n'),
    );
  });

  it('writes an empty solid for a body without meshes', () => {
    expect(writeStlText(new Group())).toBe('solid exported\nendsolid exported\n');
  });
});

describe('DXF text', () => {
  it('writes a header in millimetres, one 3DFACE per triangle with the third corner repeated, and EOF last', () => {
    const corner = (n: number, x: string, y: string, z: string) => [`1${n}`, x, `2${n}`, y, `3${n}`, z];
    const face = (a: string[], b: string[], c: string[]) => ['0', '3DFACE', '8', '0', ...corner(0, ...(a as [string, string, string])), ...corner(1, ...(b as [string, string, string])), ...corner(2, ...(c as [string, string, string])), ...corner(3, ...(c as [string, string, string]))];
    const expected = [
      '0', 'SECTION', '2', 'HEADER', '9', '$INSUNITS', '70', '4', '0', 'ENDSEC', '0', 'SECTION', '2', 'ENTITIES',
      ...face(['12.000000', '-0.500000', '0.000000'], ['13.000000', '-0.500000', '0.000000'], ['12.000000', '0.500000', '0.000000']),
      ...face(['12.000000', '-0.500000', '0.000000'], ['12.000000', '0.500000', '0.000000'], ['13.000000', '-0.500000', '0.000000']),
      '0', 'ENDSEC', '0', 'EOF',
    ].join('\n');
    expect(writeDxfText(tinyBody())).toBe(expected);
  });

  it('writes a tiny negative coordinate as -0.000000', () => {
    const geo = new BufferGeometry();
    geo.setAttribute('position', new BufferAttribute(new Float32Array([-1e-9, 0, 0, 1, 0, 0, 0, 1, 0]), 3));
    const group = new Group();
    group.add(new Mesh(geo));
    group.updateMatrixWorld(true);
    const lines = writeDxfText(group).split('\n');
    expect(lines[lines.indexOf('10') + 1]).toBe('-0.000000');
  });
});
