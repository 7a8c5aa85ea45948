// Framing the train: the default viewing direction, screen axes, the bounds of the drawn gears
// along them, the fit distance and zoom, the front view's distance and the camera's depth range.

export interface Vec3 {
  x: number;
  y: number;
  z: number;
}

const vec = (x: number, y: number, z: number): Vec3 => ({ x, y, z });
const dot = (a: Vec3, b: Vec3) => a.x * b.x + a.y * b.y + a.z * b.z;
const cross = (a: Vec3, b: Vec3) => vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
const lengthSq = (a: Vec3) => dot(a, a);
const unit = (a: Vec3) => {
  const l = Math.sqrt(lengthSq(a));
  return l > 0 ? vec(a.x / l, a.y / l, a.z / l) : vec(0, 0, 0);
};
const neg = (a: Vec3) => vec(-a.x, -a.y, -a.z);

/** From the target towards the camera: on the −x side, in front of the gear faces. */
export const defaultViewDirection: Vec3 = unit(vec(-2, 0, 1.65));
export const perspectiveFov = 25;
/** Tangent of half the vertical field of view. */
export const fovHalfTangent = Math.tan(((perspectiveFov / 2) * Math.PI) / 180);
export const fitMargin = 1.02;
const minHalf = 0.001;
export const cameraNear = 0.1;
/** The far plane never comes closer than the 3D layer's default. */
export const minCameraFar = 1000;
export const orbitMinDistance = 20;

const validAspect = (aspect: number) => (Number.isFinite(aspect) && aspect > 1e-6 ? aspect : 16 / 9);

export function perspectiveFitDistance(
  aspect: number,
  halfWidth: number,
  halfHeight: number,
  depthHalf: number,
  multiplier = 1,
): number {
  const w = Math.max(minHalf, halfWidth);
  const h = Math.max(minHalf, halfHeight);
  const d = Number.isFinite(depthHalf) ? Math.max(0, depthHalf) : 0;
  const t = fovHalfTangent;
  return (d + Math.max(h / t, w / (t * validAspect(aspect)))) * multiplier;
}

export function orthographicFitZoom(
  width: number,
  height: number,
  halfWidth: number,
  halfHeight: number,
  multiplier = 1,
): number {
  if (!(width > 0) || !(height > 0)) return 1;
  const w = Math.max(minHalf, halfWidth);
  const h = Math.max(minHalf, halfHeight);
  return Math.min(Math.abs(width) / (2 * w * multiplier), Math.abs(height) / (2 * h * multiplier));
}

export interface ViewAxes {
  right: Vec3;
  up: Vec3;
  depth: Vec3;
}

export function viewAxes(view: Vec3, cameraUp: Vec3): ViewAxes {
  const depth = neg(unit(view));
  const fallback = Math.abs(depth.y) > 0.999 ? vec(0, 0, 1) : vec(0, 1, 0);
  const upGuess = lengthSq(cameraUp) > 1e-6 ? cameraUp : fallback;
  let side = cross(view, upGuess);
  if (lengthSq(side) <= 1e-6) side = cross(view, fallback);
  const right = unit(side);
  const up = unit(cross(right, view));
  return { right, up, depth };
}

export const defaultViewAxes = (): ViewAxes => viewAxes(neg(defaultViewDirection), vec(0, 1, 0));

export interface Bounds {
  min: [number, number, number];
  max: [number, number, number];
}

export const emptyBounds = (): Bounds => ({ min: [Infinity, Infinity, Infinity], max: [-Infinity, -Infinity, -Infinity] });

/** Grows the bounds along the three axes to hold a disc lying in a plane of constant z. */
export function extendBoundsWithDisc(bounds: Bounds, x: number, y: number, z: number, radius: number, axes: ViewAxes): void {
  if (![x, y, z, radius].every(Number.isFinite) || radius < 0) return;
  [axes.right, axes.up, axes.depth].forEach((a, i) => {
    const p = x * a.x + y * a.y + z * a.z;
    const spread = radius * Math.sqrt(a.x * a.x + a.y * a.y);
    bounds.min[i] = Math.min(bounds.min[i], p - spread);
    bounds.max[i] = Math.max(bounds.max[i], p + spread);
  });
}

/** One drawn gear as the fit sees it: its centre and the radius it reaches. */
export interface FitItem {
  x: number;
  y: number;
  extent: number;
}

export interface FitStage {
  z: number;
  thickness: number;
  items: FitItem[];
  hasRing: boolean;
}

export interface GearExtentInput {
  kind: 'sun' | 'planet' | 'ring';
  r: number;
  teeth: number | null;
  moduleMm: number;
  K: number;
  /** Millimetres. */
  ringThickness: number;
}

/** How far a gear reaches from its centre: tip circle, or a ring's outer wall. */
export function gearExtent({ kind, r, teeth, moduleMm, K, ringThickness }: GearExtentInput): number {
  if (kind !== 'ring') return r + 1.2 * moduleMm * K;
  if (r > 0 && typeof teeth === 'number' && Number.isFinite(teeth) && teeth !== 0 && moduleMm > 0) {
    return r * (1 + (2 * (1.25 * K * moduleMm + ringThickness)) / (Math.abs(teeth) * moduleMm));
  }
  return r;
}

/** Planets of a stage without a ring sweep a whole circle; the perspective needs room for it. */
const orbitRadius = (stage: FitStage, perspective: boolean) => {
  let reach = 0;
  for (const it of stage.items) reach = Math.max(reach, Math.hypot(it.x, it.y) + it.extent);
  return reach * (perspective ? 1.22 : 1);
};

export interface FitBounds {
  centerX: number;
  centerY: number;
  centerZ: number;
  halfWidth: number;
  halfHeight: number;
  depthHalf: number;
  radius: number;
}

const emptyFit = (): FitBounds => ({ centerX: 0, centerY: 0, centerZ: 0, halfWidth: 10, halfHeight: 10, depthHalf: 10, radius: 10 });

export function computeFitBounds(stages: readonly FitStage[], axes: ViewAxes, perspective: boolean): FitBounds {
  const b = emptyBounds();
  for (const stage of stages) {
    for (const face of [stage.z, stage.z + stage.thickness]) {
      for (const it of stage.items) extendBoundsWithDisc(b, it.x, it.y, face, it.extent, axes);
      if (!stage.hasRing) {
        const orbit = orbitRadius(stage, perspective);
        if (orbit > 0) extendBoundsWithDisc(b, 0, 0, face, orbit, axes);
      }
    }
  }
  if (![...b.min, ...b.max].every(Number.isFinite)) return emptyFit();
  const mid = (i: number) => (b.min[i] + b.max[i]) / 2;
  const half = (i: number) => (b.max[i] - b.min[i]) / 2;
  const { right, up, depth } = axes;
  const m = [mid(0), mid(1), mid(2)];
  const halfWidth = half(0);
  const halfHeight = half(1);
  return {
    centerX: right.x * m[0] + up.x * m[1] + depth.x * m[2],
    centerY: right.y * m[0] + up.y * m[1] + depth.y * m[2],
    centerZ: right.z * m[0] + up.z * m[1] + depth.z * m[2],
    halfWidth,
    halfHeight,
    depthHalf: half(2),
    radius: Math.max(10, halfWidth, halfHeight),
  };
}

export interface WorldBox {
  center: Vec3;
  radius: number;
  depthHalf: number;
}

export function worldBox(stages: readonly FitStage[], perspective: boolean): WorldBox {
  const lo = [Infinity, Infinity, Infinity];
  const hi = [-Infinity, -Infinity, -Infinity];
  const add = (x: number, y: number, z0: number, z1: number, r: number) => {
    if (![x, y, z0, z1, r].every(Number.isFinite) || r < 0) return;
    lo[0] = Math.min(lo[0], x - r);
    hi[0] = Math.max(hi[0], x + r);
    lo[1] = Math.min(lo[1], y - r);
    hi[1] = Math.max(hi[1], y + r);
    lo[2] = Math.min(lo[2], z0, z1);
    hi[2] = Math.max(hi[2], z0, z1);
  };
  for (const s of stages) {
    for (const it of s.items) add(it.x, it.y, s.z, s.z + s.thickness, it.extent);
    if (!s.hasRing) {
      const orbit = orbitRadius(s, perspective);
      if (orbit > 0) add(0, 0, s.z, s.z + s.thickness, orbit);
    }
  }
  if (![...lo, ...hi].every(Number.isFinite)) return { center: vec(0, 0, 0), radius: 10, depthHalf: 10 };
  return {
    center: vec((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2),
    radius: Math.max(10, (hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2),
    depthHalf: (hi[2] - lo[2]) / 2,
  };
}

export interface FitValues {
  halfWidth: number;
  halfHeight: number;
  depthHalf: number;
  target: Vec3;
  /** The fitted radius, margin included. */
  radius: number;
}

export function fitValues(bounds: FitBounds): FitValues {
  return {
    halfWidth: Math.max(minHalf, fitMargin * bounds.halfWidth),
    halfHeight: Math.max(minHalf, fitMargin * bounds.halfHeight),
    depthHalf: Math.max(0, bounds.depthHalf),
    target: vec(bounds.centerX, bounds.centerY, bounds.centerZ),
    radius: fitMargin * bounds.radius,
  };
}

export function frontViewMinDistance(box: WorldBox): number {
  return Math.max(40, box.radius / fovHalfTangent, box.depthHalf + 27);
}

/**
 * How far the user may dolly out. The margin is applied on top of the fitted radius, which
 * already carries it once: max(200, 10 × 1.02 × (1.02 × bounds radius)).
 */
export function orbitMaxDistance(fitRadius: number): number {
  return Math.max(200, 10 * fitMargin * (Number.isFinite(fitRadius) ? fitRadius : 0));
}

/**
 * The far plane: beyond the farthest the camera may stand from the target plus the whole scene
 * behind the target, so no zoom or orbit clips the train whatever its module.
 */
export function cameraFarFor(fit: FitValues, cameraDistance = 0): number {
  const sceneReach = Math.hypot(fit.halfWidth, fit.halfHeight, fit.depthHalf, fit.radius);
  const distance = Math.max(orbitMaxDistance(fit.radius), Number.isFinite(cameraDistance) ? cameraDistance : 0);
  return Math.max(minCameraFar, 2 * (distance + sceneReach));
}

export interface DefaultView {
  pos: Vec3;
  target: Vec3;
}

/** The camera's place in the default view: along the default direction from the origin. */
export function defaultView(fit: FitValues, aspect: number, multiplier: number): DefaultView {
  const d = perspectiveFitDistance(aspect, fit.halfWidth, fit.halfHeight, fit.depthHalf, multiplier);
  const dir = defaultViewDirection;
  return { pos: vec(dir.x * d, dir.y * d, dir.z * d), target: fit.target };
}
