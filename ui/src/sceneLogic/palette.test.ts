import { describe, expect, it } from 'vitest';
import { Color } from 'three';
import { markerColour, metallicAlbedo, metallicTone, planetColour, sunColour } from './palette';
import { createMetallicMaterial } from './materials';
import { geometryOfPieces } from '../geometry/solids/roundSolids';
import { sheathSegments } from '../geometry/solids/sheath';

describe('palette', () => {
  it('planet colours repeat every three chain positions, negative indices included', () => {
    expect([0, 1, 2, 3, 4, -1].map(planetColour)).toEqual([
      '#22c55e',
      '#f97316',
      '#a855f7',
      '#22c55e',
      '#f97316',
      '#a855f7',
    ]);
  });

  it('tones are found by trimmed lower-case colour, and unknown colours take the grey row', () => {
    expect(metallicTone('  #FACC15 ').tone).toBe('#e3af66');
    expect(metallicTone('#123456').tone).toBe('#bfc6cf');
    expect(metallicTone(' #60A5FA').singleTone).toBe(true);
  });

  it('metallic albedos stay within their lightness bands, the sun nearly grey', () => {
    const hsl = { h: 0, s: 0, l: 0 };
    metallicAlbedo(sunColour).getHSL(hsl);
    expect(hsl.s).toBeLessThan(0.05);
    expect(hsl.l).toBeGreaterThanOrEqual(0.44);
    expect(hsl.l).toBeLessThanOrEqual(0.6);
    for (const c of ['#22c55e', '#f97316', '#a855f7', '#facc15', '#e4e4e4', 'nonsense']) {
      metallicAlbedo(c).getHSL(hsl);
      expect(hsl.s, c).toBeLessThanOrEqual(0.18 + 1e-9);
      expect(hsl.l, c).toBeGreaterThanOrEqual(0.4 - 1e-9);
      expect(hsl.l, c).toBeLessThanOrEqual(0.62 + 1e-9);
    }
  });

  it('marker colours are six-digit hex texts that differ from the albedo they sit on', () => {
    const hsl = { h: 0, s: 0, l: 0 };
    for (const c of ['#60a5fa', '#f97316', '#facc15', '#ffffff']) {
      const text = markerColour(c);
      expect(text).toMatch(/^#[0-9a-f]{6}$/);
      new Color(text).getHSL(hsl);
      const base = { h: 0, s: 0, l: 0 };
      metallicAlbedo(c).getHSL(base);
      expect(Math.abs(hsl.l - base.l), c).toBeGreaterThan(0.1);
    }
  });
});

describe('metallic materials and sheaths', () => {
  it('take the row of their colour and turn transparent only below full opacity', () => {
    const ring = createMetallicMaterial({ colour: '#facc15' });
    expect([ring.metalness, ring.roughness, ring.clearcoat, ring.envMapIntensity]).toEqual([0.72, 0.2, 0.15, 1.3]);
    expect(ring.transparent).toBe(false);
    const faded = createMetallicMaterial({ colour: '#facc15', opacity: 0.5 });
    expect([faded.transparent, faded.opacity]).toEqual([true, 0.5]);
  });

  it('sheaths have 192 to 640 segments in steps of 32 and nothing to cover gives none', () => {
    expect(sheathSegments(1)).toBe(192);
    expect(sheathSegments(30)).toBe(448);
    expect(sheathSegments(1e6)).toBe(640);
    expect(sheathSegments(Number.NaN)).toBe(192);
    const sheath = (radius: number, height: number) => geometryOfPieces([{ kind: 'sheath', x: 0, y: 0, z: 0, radius, height }]);
    expect(sheath(0, 5)).toBeNull();
    expect(sheath(5, 1e-4)).toBeNull();
    const geo = sheath(10, 4);
    geo!.computeBoundingBox();
    expect(geo!.boundingBox!.max.z).toBeCloseTo(2, 9);
    expect(geo!.boundingBox!.max.x).toBeCloseTo(10.008, 5);
  });
});
