// Walks the triangles of every mesh of a group, depth-first, with corners in world coordinates.

import { Mesh, Vector3, type Object3D } from 'three';

export type TriangleVisitor = (a: Vector3, b: Vector3, c: Vector3) => void;

export function forEachWorldTriangle(root: Object3D, visit: TriangleVisitor): void {
  const a = new Vector3();
  const b = new Vector3();
  const c = new Vector3();
  root.traverse((object) => {
    if (!(object instanceof Mesh)) return;
    const position = object.geometry?.getAttribute?.('position');
    if (!position) return;
    const index = object.geometry.index;
    const corner = (v: Vector3, i: number) => v.fromBufferAttribute(position, i).applyMatrix4(object.matrixWorld);
    if (index) {
      for (let j = 0; j + 2 < index.count; j += 3) {
        visit(corner(a, index.getX(j)), corner(b, index.getX(j + 1)), corner(c, index.getX(j + 2)));
      }
    } else {
      for (let j = 0; j + 2 < position.count; j += 3) visit(corner(a, j), corner(b, j + 1), corner(c, j + 2));
    }
  });
}

export function countTriangles(root: Object3D): number {
  let n = 0;
  forEachWorldTriangle(root, () => {
    n++;
  });
  return n;
}
