// Whether a gear's flanks are cut into by its mate acting as the cutter; the view draws the
// undercut notch (and a ring's wide tip rounding) only on gears flagged here.

export type MeshType = 'external' | 'internal';

export function hasInterference(
  cutterTeeth: number,
  gearTeeth: number,
  pressureAngle: number,
  module: number,
  meshType: MeshType,
  K: number,
): boolean {
  if (![cutterTeeth, gearTeeth, pressureAngle, module, K].every(Number.isFinite)) return false;
  if (cutterTeeth <= 0 || gearTeeth <= 0 || module <= 0) return false;
  const rc = (cutterTeeth * module) / 2;
  const rg = (gearTeeth * module) / 2;
  const C = meshType === 'internal' ? Math.abs(rg - rc) : rc + rg;
  const sin = Math.sin(pressureAngle);
  // Distance from the cutter's centre to where the line of action touches the gear's base circle.
  const q = Math.hypot(rc * Math.cos(pressureAngle), C * sin);
  if (meshType === 'internal') {
    const R = Math.max(rc, rg);
    const ringTip = Math.min(R + 1.25 * K * module, Math.max(0, R - K * module));
    return q > ringTip + 1e-9;
  }
  return rc + K * module > q + 1e-9;
}
