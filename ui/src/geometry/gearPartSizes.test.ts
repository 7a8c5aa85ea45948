import { describe, expect, it } from 'vitest';
import { frontFaceTwist, markerDistance, rimRecessOf, type RimRecessInput } from './gearPartSizes';
import { ringRootRadius } from './viewDimensions';

const gear = (teeth: number, over: Partial<RimRecessInput> = {}): RimRecessInput => ({
  teeth,
  rVisual: 0.6 * teeth,
  moduleMm: 1,
  extrudeDepth: 10,
  thickness: 1.2,
  holeRadius: 3,
  rimInnerReferenceShaftOuterRadius: 5.5,
  ...over,
});

describe('tooth marker', () => {
  it('turns with the front face by the size of the helix, whichever its hand', () => {
    const right = frontFaceTwist(20, 1, 10, 0.3);
    expect(right).toBeCloseTo((5 * Math.tan(0.3)) / 10);
    expect(frontFaceTwist(20, 1, 10, -0.3)).toBeCloseTo(-right);
    expect(frontFaceTwist(20, 1, 10, -1e-7)).toBe(0);
    expect(frontFaceTwist(0, 1, 10, 0.3)).toBe(0);
  });

  it('sits on the teeth of suns and planets and in the ring body beyond a tooth space', () => {
    expect(markerDistance(true, 20, 12, 1)).toBeCloseTo(10.8);
    expect(markerDistance(false, 60, 36, 1)).toBeCloseTo(ringRootRadius(60, 36, 1) + 0.75 + 0.12);
  });
});

describe('rim recess', () => {
  it('is never made on a gear of 19 teeth, and made on 20 or more when it fits', () => {
    expect(rimRecessOf(gear(19, { rVisual: 30 }))).toBeNull();
    const r = rimRecessOf(gear(40));
    expect(r).not.toBeNull();
    expect(r!.capDepth).toBeCloseTo(0.18 * 12);
    expect(r!.innerEdgeMm).toBeCloseTo((1.2 * 5.5) / 1.2);
    expect(r!.outerEdgeMm).toBeCloseTo(0.8 * 20);
    expect(r!.outerWallRadius).toBeCloseTo(0.8 * 24);
  });

  it('needs a bore and room between the shaft and the teeth', () => {
    expect(rimRecessOf(gear(40, { holeRadius: 0 }))).toBeNull();
    // 20 teeth: the outer edge at 8 mm clears a 5.5 shaft, but not an 8 one.
    expect(rimRecessOf(gear(20))).not.toBeNull();
    expect(rimRecessOf(gear(20, { rimInnerReferenceShaftOuterRadius: 8 }))).toBeNull();
  });

  it('holds its depth between 0.6 and 2.4 view units', () => {
    expect(rimRecessOf(gear(40, { extrudeDepth: 1 }))!.capDepth).toBeCloseTo(0.6);
    expect(rimRecessOf(gear(40, { extrudeDepth: 50 }))!.capDepth).toBeCloseTo(2.4);
  });
});
