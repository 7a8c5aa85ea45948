// The tooth count a gear is drawn or exported with. Tooth outlines repeat one tooth k = 0 .. Z - 1
// times, so the count must be whole; a gear too small to mesh is given the smallest usable count.

export const minSunPlanetTeeth = 6;
export const minRingTeeth = 8;

/**
 * The whole |teeth| when that is positive, else the radius over 0.6 x module, rounded (0 when either
 * is not positive); never below `minimum`.
 */
export function effectiveTeeth(teeth: number | null | undefined, radius: number, module: number, minimum: number): number {
  const floor = Number.isFinite(minimum) ? Math.max(0, Math.ceil(minimum)) : 0;
  const whole = typeof teeth === 'number' && Number.isFinite(teeth) ? Math.round(Math.abs(teeth)) : 0;
  if (whole > 0) return Math.max(whole, floor);
  const fromRadius =
    Number.isFinite(radius) && Number.isFinite(module) && radius > 0 && module > 0
      ? Math.round(radius / (0.6 * module))
      : 0;
  return Math.max(Number.isFinite(fromRadius) ? fromRadius : 0, floor);
}
