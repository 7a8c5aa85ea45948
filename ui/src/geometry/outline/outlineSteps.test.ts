import { describe, expect, it } from 'vitest';
import { rootFilletRadius, roundCorner, toothDepthFactor, undercutCurve, undercutFraction } from './outlineSteps';

const deg = (d: number) => (d * Math.PI) / 180;

describe('outline steps', () => {
  it('the undercut share grows with fewer teeth and lower pressure angles and stays within 0.9', () => {
    const cases: [number, number, number][] = [
      [30, 20, 0],
      [6, 20, 0.3],
      [18, 20, 0.15],
      [18, 14.5, 0.3],
      [6, 1, 0.78],
      [6, 0.5, 0.78],
      [Number.NaN, 10, 0],
    ];
    for (const [Z, a, want] of cases) expect(undercutFraction(Z, deg(a)), `${Z} ${a}`).toBeCloseTo(want, 12);
    expect(toothDepthFactor('lowered')).toBe(0.8);
    expect(toothDepthFactor('whatever')).toBe(1);
  });

  it('a corner is rounded by an arc tangent to both legs, of the asked radius while it fits', () => {
    const arc = roundCorner({ x: -10, y: 0 }, { x: 0, y: 0 }, { x: 0, y: 10 }, 2)!;
    expect(arc).toHaveLength(7);
    expect(arc[0].x).toBeCloseTo(-2, 12);
    expect(arc[0].y).toBeCloseTo(0, 12);
    expect(arc[6].x).toBeCloseTo(0, 12);
    expect(arc[6].y).toBeCloseTo(2, 12);
    for (const q of arc) expect(Math.hypot(q.x + 2, q.y - 2)).toBeCloseTo(2, 12);
    // Short legs cap the tangent at 0.45 of the shorter one.
    const capped = roundCorner({ x: -1, y: 0 }, { x: 0, y: 0 }, { x: 0, y: 10 }, 2)!;
    expect(capped[0].x).toBeCloseTo(-0.45, 12);
    expect(roundCorner({ x: -1, y: 0 }, { x: 0, y: 0 }, { x: 1, y: 0 }, 2)).toBeNull();
    expect(roundCorner({ x: 0, y: 0 }, { x: 0, y: 0 }, { x: 1, y: 0 }, 2)).toBeNull();
    expect(rootFilletRadius(1, deg(20))).toBeCloseTo(0.25 / (1 - Math.sin(deg(20))), 12);
    expect(rootFilletRadius(1, Math.PI / 2)).toBe(0);
  });

  it('the notch gives eight points strictly between its ends, inside the chord towards the centre', () => {
    const from = { x: -1, y: 5 };
    const to = { x: -0.8, y: 6 };
    const pts = undercutCurve(from, to, 'left', 1, deg(20));
    expect(pts).toHaveLength(8);
    for (const q of pts) {
      const side = (to.x - from.x) * (q.y - from.y) - (to.y - from.y) * (q.x - from.x);
      expect(side).toBeLessThan(0);
    }
    expect(undercutCurve(from, from, 'left', 1, deg(20))).toEqual([]);
  });
});
