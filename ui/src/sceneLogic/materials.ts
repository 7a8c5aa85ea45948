// Materials of the two appearances.
import {
  FrontSide,
  MeshPhysicalMaterial,
  MeshStandardMaterial,
  type Side,
} from 'three';
import { metallicAlbedo, metallicTone } from './palette';

const opacityOf = (opacity: number | undefined) =>
  opacity === undefined || !Number.isFinite(opacity) ? 1 : Math.min(1, Math.max(0, opacity));

export interface MetallicMaterialOptions {
  colour: string;
  opacity?: number;
  side?: Side;
  /** Shades each face flat from its triangle, for solids whose geometry holds no normals. */
  flat?: boolean;
}

export function createMetallicMaterial({
  colour,
  opacity = 1,
  side = FrontSide,
  flat = false,
}: MetallicMaterialOptions): MeshPhysicalMaterial {
  const row = metallicTone(colour);
  const o = opacityOf(opacity);
  return new MeshPhysicalMaterial({
    color: metallicAlbedo(colour),
    metalness: row.metalness,
    roughness: row.roughness,
    clearcoat: row.clearcoat,
    clearcoatRoughness: row.clearcoatRoughness,
    envMapIntensity: row.envMapIntensity,
    reflectivity: 0.9,
    side,
    flatShading: flat,
    transparent: o < 1,
    opacity: o,
  });
}

export interface SolidMaterialOptions {
  colour: string;
  metalness: number;
  roughness: number;
  opacity?: number;
  side?: Side;
  /** Shades each face flat from its triangle, for solids whose geometry holds no normals. */
  flat?: boolean;
}

export function createSolidMaterial({
  colour,
  metalness,
  roughness,
  opacity = 1,
  side = FrontSide,
  flat = false,
}: SolidMaterialOptions): MeshStandardMaterial {
  const o = opacityOf(opacity);
  return new MeshStandardMaterial({
    color: colour,
    metalness,
    roughness,
    side,
    flatShading: flat,
    transparent: o < 1,
    opacity: o,
  });
}
