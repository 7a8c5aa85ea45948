import { useMemo } from 'react';
import { CylinderGeometry, Quaternion, Vector3 } from 'three';
import type { Point3 } from '../geometry/connectors';
import { usePartMaterial } from './usePartMaterial';
import { useDisposable } from './useDisposable';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface ConnectorRodProps {
  from: Point3;
  to: Point3;
  radius: number;
  color: string;
  appearance: GearAppearance;
  opacity?: number;
}

export function ConnectorRod({ from, to, radius, color, appearance, opacity = 1 }: ConnectorRodProps) {
  const length = Math.hypot(to.x - from.x, to.y - from.y, to.z - from.z);
  const geo = useDisposable(() => (length >= 1e-4 && radius > 0 ? new CylinderGeometry(radius, radius, length, 24) : null), [radius, length]);
  const frame = useMemo(() => {
    const dir = new Vector3(to.x - from.x, to.y - from.y, to.z - from.z).normalize();
    return {
      position: new Vector3((from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2),
      quaternion: new Quaternion().setFromUnitVectors(new Vector3(0, 1, 0), dir),
    };
  }, [from.x, from.y, from.z, to.x, to.y, to.z]);
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.25, roughness: 0.45 });
  if (!geo) return null;
  return <mesh geometry={geo} material={material} position={frame.position} quaternion={frame.quaternion} visible={opacity > 0.001} />;
}
