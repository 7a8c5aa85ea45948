import { describe, expect, it } from 'vitest';
import { carrierShape } from './carrierShape';

const pt = (x: number, y: number, z = 0) => ({ x, y, z });

describe('carrier shape', () => {
  it('draws nothing for a path with only the centre', () => {
    expect(carrierShape({ anchors: [pt(0, 0)], gearThickness: 12 })).toBeNull();
  });

  it('builds hub, one orbit ring per planet distance, arms along the chain, pads and pegs', () => {
    // A stepped chain: planet 2 stands off the line of planet 1, at the same distance as planet 3.
    const s = carrierShape({ anchors: [pt(0, 0), pt(18, 0), pt(24, 10), pt(0, Math.hypot(24, 10))], gearThickness: 12 })!;
    expect(s.hub).toEqual({ x: 0, y: 0, z: 0, outer: 7.8, hole: 6 });
    expect(s.orbitRings.map((r) => r.radius)).toEqual([18.81, 26.81]);
    expect(s.orbitRings[0].z).toBeCloseTo(-1.08);
    expect(s.bars).toHaveLength(3);
    // The first arm starts between hole and hub edge and ends half a pad past planet 1.
    expect(s.bars[0].length).toBeCloseTo(18 + 0.5 * 4.05 - (7.8 + 6) / 2);
    expect(s.bars[1].angle).toBeCloseTo(Math.atan2(10, 6));
    expect(s.pads).toHaveLength(3);
    expect(s.pegs[0]).toEqual({ x: 18, y: 0, zStart: 0, length: 12 + 7.2, radius: 2.4 });
  });

  it('keeps only pegs with bridges over the front when pins only', () => {
    const s = carrierShape({
      anchors: [pt(0, 0, 36), pt(18, 0, 36), pt(30, 0, 36)],
      gearThickness: 12,
      pinsOnly: true,
      frontBridgePairs: [[1, 2], [1, 2]],
    })!;
    expect(s.hub).toBeNull();
    expect(s.bars).toEqual([]);
    expect(s.pads).toEqual([]);
    expect(s.pegs).toHaveLength(2);
    expect(s.bridges).toHaveLength(1);
    const e = 36 + 7.2 + 12;
    const q = Math.max(2.4, 0.35 * 7.2);
    expect(s.bridges[0].radius).toBeCloseTo(q);
    expect(s.bridges[0].rods[0]).toEqual({ from: pt(18, 0, e), to: pt(18, 0, e + 7.2 + q) });
    expect(s.bridges[0].rods[2].to).toEqual(pt(30, 0, e));
  });
});
