import { ShapeUtils } from 'three';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { buildToothOutlinePairs, maxOutlineTeeth } from '../outline/toothOutline';
import { limitBoreToRoot } from '../viewDimensions';
import { capTriangles } from './capTriangles';
import { circleRing, pairRing } from './extrusion';
import { annulusCap, gearCap, ringCap } from './gearSolids';
import { tilingFaults } from './testFixtures/tilingFaults';

const deg = (d: number) => (d * Math.PI) / 180;

/** A gear's cap as its solid builds it; `bore` 'root' for the largest bore the root allows. */
function gear(teeth: number, module: number, pressure: number, { bore = 0 as number | 'root', undercut = false, backlash = 0, segments = 10 } = {}) {
  const outline = buildToothOutlinePairs(teeth, module, deg(pressure), 1, 1.25, backlash, undercut, 1, 0.45, 1);
  return gearCap(outline, bore === 'root' ? limitBoreToRoot(Infinity, outline.rootRadius) : bore, segments);
}

/** A ring's cap as its solid builds it, `thickness` outside the roots of its teeth. */
function ring(teeth: number, module: number, pressure: number, thickness: number, wideTipFillets = false) {
  const outline = buildToothOutlinePairs(teeth, module, deg(pressure), 1.25, 1, 0, false, wideTipFillets ? 50 : 1, wideTipFillets ? 0.95 : 0.45, 1);
  return ringCap(outline, outline.pitchRadius + 1.25 * module + thickness);
}

describe('cap triangles', () => {
  afterEach(() => vi.restoreAllMocks());

  // Inputs at the edges of what the fast way assumes, and which way each takes: where it cannot
  // prove a tiling it must leave the cap to three.js's triangulation, which must then tile it.
  it.each([
    ['a bore just under the root of 12 teeth', 'fast', () => gear(12, 1, 20, { bore: 'root' })],
    ['a bore just under the root of 6 teeth', 'fast', () => gear(6, 1, 20, { bore: 'root' })],
    ['a rim recess just under the root of 8 teeth', 'fast', () => gear(8, 1, 20, { bore: 'root', segments: 96 })],
    ['a bore just under the root of 3 teeth', 'fast', () => gear(3, 1, 20, { bore: 'root' })],
    ['3 teeth without a bore', 'fast', () => gear(3, 1, 20)],
    ['undercut teeth', 'fast', () => gear(8, 1, 20, { undercut: true })],
    ['undercut teeth at 14.5° with a bore', 'fast', () => gear(10, 1, 14.5, { undercut: true, bore: 1 })],
    ['crowded teeth whose spaces close above the root', 'fast', () => gear(6, 1, 40, { bore: 0.5 })],
    ['teeth at the largest pressure angle', 'fast', () => gear(20, 1, 80, { bore: 2 })],
    ['thin teeth of much backlash', 'fast', () => gear(20, 1, 20, { backlash: 3, bore: 2 })],
    [`${maxOutlineTeeth} teeth`, 'fast', () => gear(maxOutlineTeeth, 0.1, 20, { bore: 5 })],
    ['the plain pitch circle of a gear of more teeth', 'fast', () => gear(maxOutlineTeeth + 1, 0.1, 20, { bore: 5 })],
    ['a module of a millionth of a millimetre', 'fast', () => gear(20, 1e-6, 20, { bore: 1e-6 })],
    ['a module of a kilometre', 'fast', () => gear(20, 1e6, 20, { bore: 1e6 })],
    ['a ring 0.01 mm thick', 'fast', () => ring(60, 1, 20, 0.01)],
    ['a ring of wide tip fillets', 'fast', () => ring(40, 1, 20, 2, true)],
    ['a ring of 3 teeth', 'general', () => ring(3, 1, 20, 2)],
    [`a ring of ${maxOutlineTeeth} teeth`, 'fast', () => ring(maxOutlineTeeth, 0.2, 20, 3)],
    ['a thin annulus', 'fast', () => annulusCap(10, 9.999)],
    ['a disc', 'fast', () => annulusCap(10, 0)],
  ] as const)('tile %s (the %s way)', (_, way, cap) => {
    const general = vi.spyOn(ShapeUtils, 'triangulateShape');
    expect(tilingFaults(cap())).toEqual([]);
    expect(general.mock.calls.length > 0 ? 'general' : 'fast').toBe(way);
  });

  it('leave a ring whose teeth touch its round to three.js, as before', () => {
    const general = vi.spyOn(ShapeUtils, 'triangulateShape');
    const cap = ring(60, 1, 20, 0);
    expect(general).toHaveBeenCalledTimes(1);
    expect(Array.from(cap.faces)).toEqual(general.mock.results[0].value.flat());
  });

  // The fast way on its own: null wherever its answer could not be trusted.
  const round = (r: number, clockwise: boolean, cx = 0) => circleRing(r, clockwise, 32).map((v, i) => (i % 2 === 0 ? v + cx : v));
  const outline = pairRing(buildToothOutlinePairs(24, 1, deg(20), 1, 1.25, 0, false, 1, 0.45, 1).xy);
  const withNaN = outline.slice();
  withNaN[101] = Number.NaN;
  it.each([
    ['a contour of a point not a number', withNaN, null],
    ['a contour of infinite points', outline.map((v) => v * Infinity), null],
    ['a contour running counter-clockwise', round(10, false), null],
    ['a hole running clockwise', round(10, true), round(3, true)],
    ['a hole outside the contour', round(10, true), round(3, false, 30)],
    ['a hole across the contour', round(10, true), round(3, false, 9)],
    ['a hole larger than the contour', round(10, true), round(11, false)],
    ['a hole about a toothed contour reaching into its teeth', outline, round(11.5, false)],
    ['a contour of two points', new Float64Array([0, 0, 1, 1]), null],
    ['a contour of half a point', new Float64Array([0, 0, 1, 1, 2]), null],
  ] as const)('decline %s', (_, contour, hole) => {
    expect(capTriangles(new Float64Array(contour), hole && new Float64Array(hole))).toBeNull();
  });
});
