import { describe, expect, it } from 'vitest';
import {
  cameraFarFor,
  computeFitBounds,
  defaultView,
  defaultViewAxes,
  defaultViewDirection,
  fitValues,
  fovHalfTangent,
  frontViewMinDistance,
  orbitMaxDistance,
  orthographicFitZoom,
  perspectiveFitDistance,
  viewAxes,
  worldBox,
  type FitStage,
  type Vec3,
} from './cameraFit';
import { fitStagesOf } from '../../sceneLogic/sceneFit';
import { basicStage, geometryOf } from '../../sceneLogic/testScene';

const disc = (z: number, extent: number, x = 0, y = 0): FitStage => ({ z, thickness: 12, hasRing: true, items: [{ x, y, extent }] });

describe('camera fit', () => {
  it('frames the box of half extents 10 about the origin when nothing is drawn', () => {
    expect(computeFitBounds([], defaultViewAxes(), false)).toEqual({
      centerX: 0,
      centerY: 0,
      centerZ: 0,
      halfWidth: 10,
      halfHeight: 10,
      depthHalf: 10,
      radius: 10,
    });
    expect(worldBox([], true)).toEqual({ center: { x: 0, y: 0, z: 0 }, radius: 10, depthHalf: 10 });
  });

  it('makes the perspective distance 10 % longer and the orthographic zoom 1/1.1 with multiplier 1.1', () => {
    expect(perspectiveFitDistance(1.5, 30, 20, 5, 1.1)).toBeCloseTo(1.1 * perspectiveFitDistance(1.5, 30, 20, 5));
    expect(orthographicFitZoom(1200, 800, 30, 20, 1.1)).toBeCloseTo(orthographicFitZoom(1200, 800, 30, 20) / 1.1);
    // The narrower of the two directions decides.
    expect(perspectiveFitDistance(1, 30, 20, 5)).toBeCloseTo(5 + 30 / fovHalfTangent);
    expect(orthographicFitZoom(1000, 1000, 50, 25)).toBeCloseTo(10);
    expect(orthographicFitZoom(0, 800, 30, 20)).toBe(1);
    expect(perspectiveFitDistance(Number.NaN, 16, 9, 0)).toBeCloseTo(perspectiveFitDistance(16 / 9, 16, 9, 0));
  });

  it('spans a face-on disc by its radius and a disc seen edge-on by its thickness', () => {
    const front = viewAxes({ x: 0, y: 0, z: -1 }, { x: 0, y: 1, z: 0 });
    const b = computeFitBounds([disc(0, 20, 5, 0)], front, false);
    expect(b.halfWidth).toBeCloseTo(20);
    expect(b.halfHeight).toBeCloseTo(20);
    expect(b.depthHalf).toBeCloseTo(6);
    expect(b.centerX).toBeCloseTo(5);
    expect(b.centerZ).toBeCloseTo(6);
    const side = viewAxes({ x: 1, y: 0, z: 0 }, { x: 0, y: 1, z: 0 });
    expect(computeFitBounds([disc(0, 20)], side, false).halfWidth).toBeCloseTo(6);
  });

  it('keeps the orbit direction on a fit after orbiting and frames the train in the new axes', () => {
    const orbited: Vec3 = { x: 0.3, y: -0.5, z: -0.8 };
    const axes = viewAxes(orbited, { x: 0, y: 1, z: 0 });
    const len = Math.hypot(orbited.x, orbited.y, orbited.z);
    expect(axes.depth.x).toBeCloseTo(-orbited.x / len);
    expect(axes.right.x * axes.up.x + axes.right.y * axes.up.y + axes.right.z * axes.up.z).toBeCloseTo(0);
    const stages = [disc(0, 20), disc(36, 20)];
    expect(computeFitBounds(stages, axes, false)).not.toEqual(computeFitBounds(stages, defaultViewAxes(), false));
  });

  it('widens a ring-less stage to the whole orbit of its planets, more so in perspective', () => {
    const s: FitStage = { z: 0, thickness: 12, hasRing: false, items: [{ x: 20, y: 0, extent: 5 }] };
    const front = viewAxes({ x: 0, y: 0, z: -1 }, { x: 0, y: 1, z: 0 });
    expect(computeFitBounds([s], front, false).halfHeight).toBeCloseTo(25);
    expect(computeFitBounds([s], front, true).halfHeight).toBeCloseTo(25 * 1.22);
  });

  it('moves a front view from close by out to at least the front view distance', () => {
    const box = worldBox([disc(0, 30)], false);
    expect(frontViewMinDistance(box)).toBeCloseTo(Math.max(40, 30 / fovHalfTangent, 6 + 27));
    expect(frontViewMinDistance(worldBox([], false))).toBe(Math.max(40, 10 / fovHalfTangent, 37));
  });

  it('reads the orbit limit with the fit margin applied on top of the fitted radius', () => {
    expect(orbitMaxDistance(10)).toBe(200);
    expect(orbitMaxDistance(100)).toBeCloseTo(1020);
  });
});

describe('far plane', () => {
  it.each([1, 4, 5, 12])('holds the whole default stage at module %i from the default view and the orbit limit', (module) => {
    const stages = [basicStage()];
    const g = geometryOf(stages, [], { gearModule: module });
    const fit = fitValues(computeFitBounds(fitStagesOf(g, stages), defaultViewAxes(), false));
    const view = defaultView(fit, 16 / 9, 1);
    const far = cameraFarFor(fit);
    const distance = Math.hypot(view.pos.x - fit.target.x, view.pos.y - fit.target.y, view.pos.z - fit.target.z);
    const reach = Math.hypot(fit.halfWidth, fit.halfHeight, fit.depthHalf);
    expect(distance + reach).toBeLessThan(far);
    expect(orbitMaxDistance(fit.radius) + reach).toBeLessThan(far);
    expect(far).toBeGreaterThanOrEqual(1000);
  });

  it('never comes nearer than the camera stands', () => {
    const fit = fitValues(computeFitBounds([disc(0, 20)], defaultViewAxes(), false));
    expect(cameraFarFor(fit, 5000)).toBeGreaterThan(5000);
  });

  it('puts the default camera along the default direction at the fit distance', () => {
    const fit = fitValues(computeFitBounds([disc(0, 20)], defaultViewAxes(), false));
    const view = defaultView(fit, 2, 1);
    const d = perspectiveFitDistance(2, fit.halfWidth, fit.halfHeight, fit.depthHalf);
    expect(view.pos.x).toBeCloseTo(defaultViewDirection.x * d);
    expect(view.pos.z).toBeCloseTo(defaultViewDirection.z * d);
    expect(view.target).toEqual(fit.target);
  });
});
