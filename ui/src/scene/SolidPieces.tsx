import type { BufferGeometry } from 'three';
import { geometryOfIndexed, solidOfPieces, type SolidPiece } from '../geometry/solids/roundSolids';
import type { GearAppearance } from '../geometry/viewDimensions';
import { usePartMaterial } from './usePartMaterial';
import { useSharedDisposables } from './useDisposable';

/** Pieces drawn in one material. */
export interface PieceList {
  pieces: readonly SolidPiece[];
  metalness: number;
  roughness: number;
}

export interface SolidPiecesProps {
  lists: readonly PieceList[];
  /** Drawn in the metallic look only. */
  sheaths?: readonly SolidPiece[];
  color: string;
  appearance: GearAppearance;
}

/**
 * One mesh per material, its pieces in one list with their places baked in; the metallic look
 * gives every piece of a colour the same material, so there it is one mesh with the sheaths too.
 * Parts with the same pieces show the same solids.
 */
export function SolidPieces({ lists, sheaths = [], color, appearance }: SolidPiecesProps) {
  const shown =
    appearance === 'metallic' && lists.length > 0 ? [{ ...lists[0], pieces: [...lists.flatMap((l) => l.pieces), ...sheaths] }] : lists;
  const piecesText = JSON.stringify(shown.map((l) => l.pieces));
  const geometries = useSharedDisposables(`pieces|${piecesText}`, () => shown.map((l) => geometryOfIndexed(solidOfPieces(l.pieces))));
  return (
    <>
      {shown.map((l, i) => (
        <PieceMesh key={i} geometry={geometries[i]} color={color} appearance={appearance} metalness={l.metalness} roughness={l.roughness} />
      ))}
    </>
  );
}

interface PieceMeshProps {
  geometry: BufferGeometry;
  color: string;
  appearance: GearAppearance;
  metalness: number;
  roughness: number;
}

function PieceMesh({ geometry, color, appearance, metalness, roughness }: PieceMeshProps) {
  const material = usePartMaterial({ colour: color, appearance, metalness, roughness });
  if (!geometry.index || geometry.index.count === 0) return null;
  return <mesh geometry={geometry} material={material} />;
}
