// Member colours and the metallic look derived from them. Mixing and HSL steps go through
// three.js Color with its default colour management, so they happen in its working space.
import { Color } from 'three';

export const sunColour = '#60a5fa';
export const ringColour = '#facc15';
export const carrierColour = '#e4e4e4';
const planetColours = ['#22c55e', '#f97316', '#a855f7'] as const;

/** Colour of a planet chain position, 0-based; the three colours repeat. */
export function planetColour(index: number): string {
  const i = Number.isFinite(index) ? Math.trunc(index) : 0;
  return planetColours[((i % 3) + 3) % 3];
}

export interface MetallicTone {
  tone: string;
  metalness: number;
  roughness: number;
  clearcoat: number;
  clearcoatRoughness: number;
  envMapIntensity: number;
  /** The albedo follows the part's own colour instead of the tone. */
  singleTone: boolean;
}

const tone = (
  t: string,
  metalness: number,
  roughness: number,
  clearcoat: number,
  clearcoatRoughness: number,
  envMapIntensity: number,
  singleTone = false,
): MetallicTone => ({ tone: t, metalness, roughness, clearcoat, clearcoatRoughness, envMapIntensity, singleTone });

const toneTable: Readonly<Record<string, MetallicTone>> = {
  '#60a5fa': tone('#d1d7e0', 0.8, 0.15, 0.2, 0.1, 1.5, true),
  '#22c55e': tone('#a0a9b5', 0.9, 0.35, 0.05, 0.4, 1.2),
  '#f97316': tone('#f09371', 0.9, 0.25, 0.1, 0.2, 1.4),
  '#a855f7': tone('#8e7cc3', 0.95, 0.4, 0, 0.5, 1.1),
  '#facc15': tone('#e3af66', 0.72, 0.2, 0.15, 0.2, 1.3),
  '#e4e4e4': tone('#e8edf3', 0.78, 0.24, 0.06, 0.28, 1.18),
};
const defaultTone = tone('#bfc6cf', 0.62, 0.32, 0.12, 0.38, 1.15);
const metalBase = '#bfc6cf';

const normaliseColour = (colour: string) => (typeof colour === 'string' ? colour.trim().toLowerCase() : '');

export function metallicTone(colour: string): MetallicTone {
  return toneTable[normaliseColour(colour)] ?? defaultTone;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** The albedo of a part in the metallic look: a grey tinted towards the part's tone. */
export function metallicAlbedo(colour: string): Color {
  const row = metallicTone(colour);
  const out = new Color(metalBase);
  const hsl = { h: 0, s: 0, l: 0 };
  if (row.singleTone) {
    out.lerp(new Color(normaliseColour(colour)), 0.06);
    out.getHSL(hsl);
    return out.setHSL(hsl.h, hsl.s * 0.05, clamp(hsl.l * 0.9, 0.44, 0.6));
  }
  out.lerp(new Color(row.tone), 0.62);
  out.getHSL(hsl);
  return out.setHSL(hsl.h, Math.min(0.18, hsl.s * 0.95), clamp(hsl.l * 0.93, 0.4, 0.62));
}

/** A tone that stands out against the metallic albedo, for the tooth marker: "#rrggbb". */
export function markerColour(colour: string): string {
  const c = metallicAlbedo(colour);
  const hsl = { h: 0, s: 0, l: 0 };
  c.getHSL(hsl);
  const s = clamp(hsl.s * 1.4 + 0.03, 0.06, 0.26);
  const l = clamp(hsl.l > 0.5 ? hsl.l - 0.14 : hsl.l + 0.16, 0.28, 0.76);
  return `#${c.setHSL(hsl.h, s, l).getHexString()}`;
}
