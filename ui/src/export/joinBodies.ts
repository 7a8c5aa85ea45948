// Every export body as one closed solid: a body of several pieces (coupled members, a carrier with
// its pins and bosses, a sun with its shaft) is replaced by the union of its pieces. A body of one
// piece is left exactly as built.

import { BufferAttribute, BufferGeometry, Group, Mesh, type Object3D } from 'three';
import type { ExportBody } from './bodies';
import { joinPieces, loadManifold, type JoinedSurface, type PieceTriangles } from './joinPieces';
import { exportMaterial } from './solids';

/** Each mesh of a group as its triangles' corners in world coordinates. */
export function worldPieces(root: Object3D): PieceTriangles[] {
  const pieces: PieceTriangles[] = [];
  root.traverse((object) => {
    if (!(object instanceof Mesh)) return;
    const position = object.geometry?.getAttribute?.('position');
    if (!position) return;
    const index = object.geometry.index;
    const count = index ? index.count : position.count;
    const e = object.matrixWorld.elements;
    const corners = new Float64Array(3 * (count - (count % 3)));
    for (let j = 0; j < corners.length / 3; j++) {
      const i = index ? index.getX(j) : j;
      const x = position.getX(i);
      const y = position.getY(i);
      const z = position.getZ(i);
      // As Vector3.applyMatrix4 does, so untouched points land where the writers put them before.
      const w = 1 / (e[3] * x + e[7] * y + e[11] * z + e[15]);
      corners[3 * j] = (e[0] * x + e[4] * y + e[8] * z + e[12]) * w;
      corners[3 * j + 1] = (e[1] * x + e[5] * y + e[9] * z + e[13]) * w;
      corners[3 * j + 2] = (e[2] * x + e[6] * y + e[10] * z + e[14]) * w;
    }
    if (corners.length > 0) pieces.push(corners);
  });
  return pieces;
}

/** A body's group holding the joined surface as one mesh, already in world coordinates. */
export function surfaceGroup(name: string, surface: JoinedSurface): Group {
  const geometry = new BufferGeometry();
  // Double precision: these arrays only feed the writers, never the GPU.
  geometry.setAttribute('position', new BufferAttribute(surface.positions, 3));
  geometry.setIndex(new BufferAttribute(surface.triangles, 1));
  const group = new Group();
  group.name = name;
  group.add(new Mesh(geometry, exportMaterial()));
  group.updateMatrixWorld(true);
  return group;
}

function disposeGroup(group: Object3D): void {
  group.traverse((object) => (object as { geometry?: { dispose(): void } }).geometry?.dispose());
}

export interface JoinedBodies {
  bodies: ExportBody[];
  /** Bodies left as their pieces side by side, with the reason, in body order. */
  unjoined: { name: string; reason: string }[];
}

/**
 * Joins each body of several pieces in place of its pieces. A body whose pieces cannot be joined
 * keeps them side by side and is listed, so the caller can say so rather than pass it off as a
 * solid. `between` runs after each joined body (the page paints there).
 */
export async function joinExportBodies(bodies: readonly ExportBody[], between?: () => Promise<void>): Promise<JoinedBodies> {
  const out: ExportBody[] = [];
  const unjoined: JoinedBodies['unjoined'] = [];
  let wasm: Awaited<ReturnType<typeof loadManifold>> | null = null;
  let loadError: string | null = null;
  for (const body of bodies) {
    const pieces = worldPieces(body.group);
    if (pieces.length <= 1) {
      out.push(body);
      continue;
    }
    if (!wasm && loadError === null) {
      try {
        wasm = await loadManifold();
      } catch (error) {
        loadError = `the solid library did not load: ${error instanceof Error ? error.message : String(error)}`;
      }
    }
    const result = wasm ? joinPieces(wasm, pieces) : null;
    if (result?.ok) {
      disposeGroup(body.group);
      out.push({ name: body.name, group: surfaceGroup(body.name, result.surface) });
    } else {
      out.push(body);
      const reason = result ? `${result.failure.piece === null ? '' : `piece ${result.failure.piece}: `}${result.failure.reason}` : (loadError as string);
      unjoined.push({ name: body.name, reason });
    }
    if (between) await between();
  }
  return { bodies: out, unjoined };
}
