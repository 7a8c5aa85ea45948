import { buildTubeGeometry } from '../geometry/solids/tubeGeometry';
import { usePartMaterial } from './usePartMaterial';
import { useSharedDisposables } from './useDisposable';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface CouplingTubeProps {
  /** Where the tube's axis stands; the train's axis when left out. */
  x?: number;
  y?: number;
  zStart: number;
  zEnd: number;
  color: string;
  appearance: GearAppearance;
  opacity?: number;
  innerRadius?: number;
  outerRadius?: number;
}

/** The sleeve joining two coupled planets of neighbouring stages, or the tube on the axis joining coupled suns' shafts. */
export function CouplingTube({ x = 0, y = 0, zStart, zEnd, color, appearance, opacity = 1, innerRadius = 3, outerRadius = 5.5 }: CouplingTubeProps) {
  const length = zEnd - zStart;
  // The copies of a planet's sleeve show the same solid.
  const [geo] = useSharedDisposables(`coupling tube|${innerRadius}|${outerRadius}|${zStart}|${length}`, () => {
    const g = length > 1e-4 ? buildTubeGeometry(innerRadius, outerRadius, zStart, length) : null;
    return g ? [g] : [];
  });
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.35, roughness: 0.45, flat: true });
  if (!geo) return null;
  return <mesh geometry={geo} material={material} position={[x, y, 0]} visible={opacity > 0.001} />;
}
