import { RotatingGroup } from './RotatingGroup';
import { buildTubeGeometry } from '../geometry/solids/tubeGeometry';
import { usePartMaterial } from './usePartMaterial';
import { useDisposable } from './useDisposable';
import { baseTurn, type GearAppearance } from '../geometry/viewDimensions';

export interface SunShaftPartProps {
  pos: readonly [number, number, number];
  color: string;
  appearance: GearAppearance;
  localOmega: number;
  phase?: number;
  resetOn?: unknown;
  opacity?: number;
  innerRadius?: number;
  outerRadius?: number;
  direction?: 'back' | 'front';
  startOffset?: number;
  length?: number;
}

export function SunShaftPart({
  pos,
  color,
  appearance,
  localOmega,
  phase = 0,
  resetOn,
  opacity = 1,
  innerRadius = 3,
  outerRadius = 5.5,
  direction = 'back',
  startOffset = 0,
  length = 10,
}: SunShaftPartProps) {
  const zStart = direction === 'back' ? -length : startOffset;
  const geo = useDisposable(() => buildTubeGeometry(innerRadius, outerRadius, zStart, length), [innerRadius, outerRadius, zStart, length]);
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.35, roughness: 0.45, flat: true });
  if (!geo) return null;
  return (
    <group position={pos as [number, number, number]} rotation={[0, 0, phase + baseTurn]} visible={opacity > 0.001}>
      <RotatingGroup omega={localOmega} resetOn={resetOn}>
        <mesh geometry={geo} material={material} />
      </RotatingGroup>
    </group>
  );
}
