import { buildTubeGeometry } from '../geometry/solids/tubeGeometry';
import { usePartMaterial } from './usePartMaterial';
import { useDisposable } from './useDisposable';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface PlanetCouplingTubeProps {
  x: number;
  y: number;
  zStart: number;
  zEnd: number;
  color: string;
  appearance: GearAppearance;
  opacity?: number;
  innerRadius?: number;
  outerRadius?: number;
}

/** The sleeve joining two coupled planets of neighbouring stages. */
export function PlanetCouplingTube({ x, y, zStart, zEnd, color, appearance, opacity = 1, innerRadius = 3, outerRadius = 5.5 }: PlanetCouplingTubeProps) {
  const length = zEnd - zStart;
  const geo = useDisposable(
    () => (length > 1e-4 ? buildTubeGeometry(innerRadius, outerRadius, zStart, length) : null),
    [innerRadius, outerRadius, zStart, length],
  );
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.35, roughness: 0.45 });
  if (!geo) return null;
  return <mesh geometry={geo} material={material} position={[x, y, 0]} visible={opacity > 0.001} />;
}
