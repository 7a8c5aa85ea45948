import { describe, expect, it } from 'vitest';
import { buildExportGearGeometry, buildExportRingGeometry, applyExportTwist } from './gearGeometry';
import { exportToothOutline, signedArea } from './toothOutline';

const radiusOf = (p: { x: number; y: number }) => Math.hypot(p.x, p.y);
const radii = (points: { x: number; y: number }[]) => points.map(radiusOf);

describe('exportToothOutline', () => {
  it('gives a 20-tooth gear at module 1.2 pitch 12, tip 13.2, root 10.8 and flanks from the base circle', () => {
    const { points, pitchRadius } = exportToothOutline(20, 1.2);
    expect(pitchRadius).toBe(12);
    expect(points).toHaveLength(20 * 16);
    expect(Math.max(...radii(points))).toBeCloseTo(13.2, 9);
    expect(Math.min(...radii(points))).toBeCloseTo(10.8, 9);
    // The root is below the base circle, so the left flank starts on it: 11.2763 = 12 cos 20°.
    expect(radiusOf(points[2])).toBeCloseTo(11.2763, 4);
  });

  it('centres tooth 0 on +y and goes round clockwise', () => {
    const { points } = exportToothOutline(20, 1.2);
    const tooth = points.slice(0, 16);
    const tipMid = { x: (tooth[7].x + tooth[8].x) / 2, y: (tooth[7].y + tooth[8].y) / 2 };
    expect(tipMid.x).toBeCloseTo(0, 12);
    expect(tipMid.y).toBeGreaterThan(13);
    expect(signedArea(points)).toBeLessThan(0);
  });

  it('with the root below the base circle, the undercut flag moves only the root corners', () => {
    const cut = exportToothOutline(20, 1.2, undefined, 0, true).points;
    const plain = exportToothOutline(20, 1.2, undefined, 0, false).points;
    const changed = cut.map((p, i) => Math.hypot(p.x - plain[i].x, p.y - plain[i].y) > 1e-12);
    expect(changed.slice(0, 16)).toEqual(Array.from({ length: 16 }, (_, i) => i === 1 || i === 14));
  });

  it('lowers the tip by the backlash and thins the tooth at the pitch circle by half of it', () => {
    const b = 0.3;
    const base = exportToothOutline(20, 1.2).points;
    const loose = exportToothOutline(20, 1.2, undefined, b).points;
    expect(Math.max(...radii(loose))).toBeCloseTo(13.2 - b, 9);
    // Width across the tooth where each flank crosses the pitch circle, as an arc length.
    const pitchWidth = (pts: { x: number; y: number }[]) => {
      const crossing = (flank: { x: number; y: number }[]) => {
        for (let i = 0; i + 1 < flank.length; i++) {
          const [p, q] = [flank[i], flank[i + 1]];
          const [rp, rq] = [radiusOf(p), radiusOf(q)];
          if ((rp - 12) * (rq - 12) <= 0) {
            const t = (12 - rp) / (rq - rp);
            return Math.atan2(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
          }
        }
        return NaN;
      };
      return (crossing(pts.slice(8, 14)) - crossing(pts.slice(2, 8))) * 12;
    };
    expect(pitchWidth(base) - pitchWidth(loose)).toBeCloseTo(b / 2, 2);
  });

  it('draws a whole number of teeth for a count that is not whole', () => {
    const { points, pitchRadius } = exportToothOutline(20.4, 1.2);
    expect(points).toHaveLength(20 * 16);
    expect(pitchRadius).toBe(12);
    // The last tooth ends where the first begins: no overlapping extra tooth.
    const last = points[points.length - 1];
    expect(Math.hypot(last.x - points[0].x, last.y - points[0].y)).toBeLessThan(1e-9);
  });
});

describe('gear and ring solids', () => {
  it('extrudes a gear to the depth with a 20-gon bore, and a ring to its outer wall', () => {
    const gear = buildExportGearGeometry(20, 1.2, undefined, 12, 3);
    gear.geo.computeBoundingBox();
    expect(gear.rp).toBe(12);
    expect(gear.geo.boundingBox!.max.z).toBeCloseTo(12, 9);
    const ring = buildExportRingGeometry(80, 1.2, undefined, 12, 0, true, 6);
    ring.geo.computeBoundingBox();
    expect(ring.geo.boundingBox!.max.x).toBeCloseTo(48 + 1.2 + 6, 4);
  });

  it('leaves a gear untwisted at a helix of 0 and turns its faces opposite ways otherwise', () => {
    const { geo, rp } = buildExportGearGeometry(20, 1.2, undefined, 12);
    const before = Array.from(geo.getAttribute('position').array);
    applyExportTwist(geo, 0, 12, rp);
    expect(Array.from(geo.getAttribute('position').array)).toEqual(before);
    applyExportTwist(geo, Math.PI / 12, 12, rp);
    const after = geo.getAttribute('position');
    const i = (before.findIndex((_, k) => k % 3 === 2 && before[k] === 12) - 2) / 3;
    const turned = Math.atan2(after.getY(i), after.getX(i)) - Math.atan2(before[3 * i + 1], before[3 * i]);
    expect(turned).toBeCloseTo((6 * Math.tan(Math.PI / 12)) / rp, 5);
  });
});
