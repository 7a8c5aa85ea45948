import { SphereGeometry } from 'three';
import type { Point3 } from '../geometry/connectors';
import { usePartMaterial } from './usePartMaterial';
import { useDisposable } from './useDisposable';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface ConnectorElbowProps {
  at: Point3;
  radius: number;
  color: string;
  appearance: GearAppearance;
  opacity?: number;
}

export function ConnectorElbow({ at, radius, color, appearance, opacity = 1 }: ConnectorElbowProps) {
  const geo = useDisposable(() => (radius > 0 ? new SphereGeometry(radius, 24, 16) : null), [radius]);
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.25, roughness: 0.45 });
  if (!geo) return null;
  return <mesh geometry={geo} material={material} position={[at.x, at.y, at.z]} visible={opacity > 0.001} />;
}
