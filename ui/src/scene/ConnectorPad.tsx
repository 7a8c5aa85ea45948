import { CylinderGeometry } from 'three';
import type { Point3 } from '../geometry/connectors';
import { usePartMaterial } from './usePartMaterial';
import { useDisposable } from './useDisposable';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface ConnectorPadProps {
  at: Point3;
  radius: number;
  thickness: number;
  color: string;
  appearance: GearAppearance;
  opacity?: number;
}

export function ConnectorPad({ at, radius, thickness, color, appearance, opacity = 1 }: ConnectorPadProps) {
  const geo = useDisposable(() => {
    if (!(radius > 0) || !(thickness > 0)) return null;
    const g = new CylinderGeometry(radius, radius, thickness, 32);
    g.rotateX(Math.PI / 2);
    return g;
  }, [radius, thickness]);
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.2, roughness: 0.5 });
  if (!geo) return null;
  return <mesh geometry={geo} material={material} position={[at.x, at.y, at.z]} visible={opacity > 0.001} />;
}
