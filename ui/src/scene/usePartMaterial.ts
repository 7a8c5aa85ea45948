// One material per part, in the appearance of its stage, disposed when it changes or goes.
import { useEffect, useMemo } from 'react';
import { BackSide, DoubleSide, FrontSide, type Material, type Side } from 'three';
import { createMetallicMaterial, createSolidMaterial } from '../sceneLogic/materials';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface PartMaterialOptions {
  colour: string;
  appearance: GearAppearance;
  metalness: number;
  roughness: number;
  side?: 'front' | 'double' | 'back';
  /** For the extruded solids, which hold no normals: each face is shaded flat from its triangle. */
  flat?: boolean;
}

const sideOf = (side: PartMaterialOptions['side']): Side =>
  side === 'double' ? DoubleSide : side === 'back' ? BackSide : FrontSide;

export function usePartMaterial({ colour, appearance, metalness, roughness, side = 'front', flat = false }: PartMaterialOptions): Material {
  const material = useMemo(() => {
    const s = sideOf(side);
    return appearance === 'metallic'
      ? createMetallicMaterial({ colour, side: s, flat })
      : createSolidMaterial({ colour, metalness, roughness, side: s, flat });
  }, [colour, appearance, metalness, roughness, side, flat]);
  useEffect(() => () => material.dispose(), [material]);
  return material;
}
