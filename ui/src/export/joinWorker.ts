// Joins bodies off the page's thread, so the page keeps painting while the unions run: the pieces
// come in, the joined surface (or why there is none) goes back, its arrays handed over.

import { joinPieces, loadManifold, type JoinResult, type PieceTriangles } from './joinPieces';

export interface JoinRequest {
  id: number;
  pieces: PieceTriangles[];
}

export interface JoinAnswer {
  id: number;
  result: JoinResult;
}

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<JoinRequest>) => void) | null;
  postMessage(answer: JoinAnswer, transfer: Transferable[]): void;
};

// The library loads as the worker starts, while the page is still building the bodies.
loadManifold().catch(() => {});

scope.onmessage = async (event) => {
  const { id, pieces } = event.data;
  let result: JoinResult;
  try {
    result = joinPieces(await loadManifold(), pieces);
  } catch (error) {
    result = { ok: false, failure: { piece: null, reason: `the solid library did not load: ${String(error)}` } };
  }
  const transfer = result.ok ? [result.surface.positions.buffer, result.surface.triangles.buffer] : [];
  scope.postMessage({ id, result }, transfer);
};
