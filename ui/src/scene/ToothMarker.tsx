import { useRef } from 'react';
import { CircleGeometry, DoubleSide, MeshBasicMaterial, type Group } from 'three';
import { frontFaceTwist, markerDistance } from '../geometry/gearPartSizes';
import { markerColour } from '../sceneLogic/palette';
import { useSharedDisposables } from './useDisposable';
import { useTurning } from './useTurning';
import { baseTurn, markerLift, markerRadius, type ViewGearSettings } from '../geometry/viewDimensions';

export interface ToothMarkerProps {
  settings: ViewGearSettings;
  r: number;
  color: string;
  pos: readonly [number, number, number];
  localOmega: number;
  teeth: number;
  helixAngleRad?: number;
  filled?: boolean;
  phase?: number;
  thickness?: number;
  resetToken?: unknown;
  opacity?: number;
}

/** A dot on the front face over tooth 0 (on a ring, past tooth space 0), so turning shows. */
export function ToothMarker({
  settings,
  r,
  color,
  pos,
  localOmega,
  teeth,
  helixAngleRad = 0,
  filled = true,
  phase = 0,
  thickness = 1.2,
  resetToken,
  opacity = 1,
}: ToothMarkerProps) {
  const spin = useRef<Group>(null);
  useTurning(spin, localOmega, resetToken);
  const { moduleMm, extrudeDepth, interferenceK, appearance } = settings;
  // Every marker draws the same disc, and those of one colour the same material.
  const [disc] = useSharedDisposables('tooth marker disc', () => [new CircleGeometry(markerRadius, 32)]);
  const tone = appearance === 'metallic' ? markerColour(color) : color;
  const [material] = useSharedDisposables(`tooth marker material|${tone}`, () => [
    new MeshBasicMaterial({ color: tone, side: DoubleSide, polygonOffset: true, polygonOffsetFactor: -1, polygonOffsetUnits: -1 }),
  ]);
  const twist = frontFaceTwist(teeth, moduleMm, extrudeDepth, helixAngleRad);
  const rho = markerDistance(filled, teeth, r, interferenceK);
  return (
    <group position={pos as [number, number, number]} rotation={[0, 0, phase + baseTurn]} visible={opacity > 0.001}>
      <group ref={spin}>
        <group rotation={[0, 0, twist]}>
          <mesh geometry={disc} material={material} position={[0, rho, thickness * extrudeDepth + markerLift]} />
        </group>
      </group>
    </group>
  );
}
