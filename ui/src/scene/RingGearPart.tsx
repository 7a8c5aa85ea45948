import { useRef } from 'react';
import type { Group } from 'three';
import { MetallicSheath } from './MetallicSheath';
import { viewScale } from '../geometry/gearPartSizes';
import { ringSolidsRequest } from '../sceneLogic/partSolidsRequests';
import { usePartMaterial } from './usePartMaterial';
import { usePartSolids } from './usePartSolids';
import { useTurning } from './useTurning';
import { baseTurn, type ViewGearSettings } from '../geometry/viewDimensions';

export interface RingGearPartProps {
  settings: ViewGearSettings;
  teeth: number;
  rVisual: number;
  color: string;
  pos: readonly [number, number, number];
  localOmega: number;
  thickness?: number;
  phase?: number;
  resetOn?: unknown;
  helixAngleRad?: number;
  backlashOverride?: number;
  opacity?: number;
  applyTrochoidFillet?: boolean;
}

export function RingGearPart({
  settings,
  teeth,
  rVisual,
  color,
  pos,
  localOmega,
  thickness = 1.2,
  phase = 0,
  resetOn,
  helixAngleRad = 0,
  backlashOverride,
  opacity = 1,
  applyTrochoidFillet = false,
}: RingGearPartProps) {
  const spin = useRef<Group>(null);
  useTurning(spin, localOmega, resetOn);
  const { moduleMm, extrudeDepth, appearance } = settings;
  const { geometries, outerRadius } = usePartSolids(ringSolidsRequest(settings, { teeth, helixAngleRad, backlashOverride, applyTrochoidFillet }));
  const solid = geometries[0];
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.4, roughness: 0.4, flat: true });
  const s = viewScale(teeth, moduleMm, rVisual);
  const H = thickness * extrudeDepth;
  return (
    <group position={pos as [number, number, number]} rotation={[0, 0, phase + baseTurn]} visible={opacity > 0.001}>
      <group ref={spin}>
        <mesh geometry={solid} material={material} scale={[s, s, thickness]} />
      </group>
      {appearance === 'metallic' && <MetallicSheath radius={outerRadius * s} height={H} color={color} centreZ={H / 2} />}
    </group>
  );
}
