// Every export body as one closed solid: a body of several pieces (coupled members, a carrier with
// its pins and bosses, a sun with its shaft) is replaced by the union of its pieces. A body of one
// piece is left exactly as built.

import { BufferAttribute, BufferGeometry, Group, Mesh, type Object3D } from 'three';
import { disposeExportBodies, type ExportBody } from './bodies';
import type { JoinedSurface, PieceTriangles } from './joinPieces';
import { joinHere, joinInWorkers, type JoinRoad } from './joinRoads';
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

/** Bodies that are not one solid each, in body order. */
export interface BodyFlaws {
  /** Left as their pieces side by side, with the reason. */
  unjoined: { name: string; reason: string }[];
  /** Joined, but of several separate solids: pieces that do not all touch. */
  separate: { name: string; shells: number }[];
}

export interface JoinedBodies extends BodyFlaws {
  bodies: ExportBody[];
}

export interface Joining {
  /** Each body as it will be written, in body order; a body of one piece is ready at once. */
  bodies: Promise<ExportBody>[];
  /** Settles once every body has. */
  flaws(): Promise<BodyFlaws>;
  /** Stops what is still running and frees the workers. */
  close(): void;
}

/**
 * Starts joining each body of several pieces (in workers where the page has them, several bodies at
 * once, so the page keeps painting; on the road given, when one is) and hands back each body as it
 * will be written. A body whose pieces cannot be joined keeps them side by side, and one whose
 * pieces do not all touch comes out as several solids; both are listed, so the caller can say so
 * rather than pass them off as one solid each.
 */
export function startJoining(bodies: readonly ExportBody[], opened: JoinRoad | null = null): Joining {
  let road: JoinRoad | null = opened;
  const unjoined: (BodyFlaws['unjoined'][number] | null)[] = bodies.map(() => null);
  const separate: (BodyFlaws['separate'][number] | null)[] = bodies.map(() => null);
  const out = bodies.map(async (body, i): Promise<ExportBody> => {
    const pieces = worldPieces(body.group);
    if (pieces.length <= 1) return body;
    road ??= joinInWorkers() ?? joinHere();
    const result = await road.join(pieces);
    if (!result.ok) {
      const { piece, reason } = result.failure;
      unjoined[i] = { name: body.name, reason: piece === null ? reason : `piece ${piece}: ${reason}` };
      return body;
    }
    if (result.shells > 1) separate[i] = { name: body.name, shells: result.shells };
    disposeExportBodies([body]);
    return { name: body.name, group: surfaceGroup(body.name, result.surface) };
  });
  const present = <T>(list: (T | null)[]) => list.filter((x): x is T => x !== null);
  return {
    bodies: out,
    flaws: async () => {
      await Promise.all(out);
      return { unjoined: present(unjoined), separate: present(separate) };
    },
    close: () => road?.close(),
  };
}

/** Joins every body of several pieces; see startJoining. */
export async function joinExportBodies(bodies: readonly ExportBody[]): Promise<JoinedBodies> {
  const joining = startJoining(bodies);
  try {
    return { bodies: await Promise.all(joining.bodies), ...(await joining.flaws()) };
  } finally {
    joining.close();
  }
}
