import { geometryOfPieces } from '../geometry/solids/roundSolids';
import { usePartMaterial } from './usePartMaterial';
import { useDisposable } from './useDisposable';

export interface MetallicSheathProps {
  radius: number;
  height: number;
  color: string;
  /** z of the sheath's middle. */
  centreZ: number;
}

/** A smooth skin over a faceted round wall, so the metallic reflections do not show the facets. */
export function MetallicSheath({ radius, height, color, centreZ }: MetallicSheathProps) {
  const geo = useDisposable(() => geometryOfPieces([{ kind: 'sheath', x: 0, y: 0, z: 0, radius, height }]), [radius, height]);
  const material = usePartMaterial({ colour: color, appearance: 'metallic', metalness: 0, roughness: 0 });
  if (!geo) return null;
  return <mesh geometry={geo} material={material} position={[0, 0, centreZ]} />;
}
