// Materials of the two appearances and the smooth skin laid over faceted round walls.
import {
  CylinderGeometry,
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
}

export function createMetallicMaterial({
  colour,
  opacity = 1,
  side = FrontSide,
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
}

export function createSolidMaterial({
  colour,
  metalness,
  roughness,
  opacity = 1,
  side = FrontSide,
}: SolidMaterialOptions): MeshStandardMaterial {
  const o = opacityOf(opacity);
  return new MeshStandardMaterial({
    color: colour,
    metalness,
    roughness,
    side,
    transparent: o < 1,
    opacity: o,
  });
}

/** Segments of a sheath: about one per 0.45 units of circumference, in steps of 32. */
export function sheathSegments(radius: number): number {
  if (Number.isNaN(radius)) return 192;
  const n = Math.ceil((2 * Math.PI * radius) / 0.45 / 32) * 32;
  return Math.min(640, Math.max(192, Number.isFinite(n) ? n : radius > 0 ? 640 : 192));
}

/**
 * The open cylinder of a sheath, axis along z and centred on the origin; null when there is
 * nothing to cover. It stands a hair outside the wall so it wins the depth test.
 */
export function buildSheathGeometry(radius: number, height: number): CylinderGeometry | null {
  if (!Number.isFinite(radius) || radius <= 0) return null;
  if (!Number.isFinite(height) || height <= 1e-4) return null;
  const r = radius + Math.max(0.008, 0.00035 * radius);
  const geo = new CylinderGeometry(r, r, height, sheathSegments(radius), 1, true);
  geo.rotateX(Math.PI / 2);
  return geo;
}
