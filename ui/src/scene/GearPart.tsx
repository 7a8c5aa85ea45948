import { useRef } from 'react';
import type { Group } from 'three';
import { rimRecessOf } from '../geometry/gearPartSizes';
import { geometryOfPieces } from '../geometry/solids/roundSolids';
import { gearSolidsRequest } from '../sceneLogic/partSolidsRequests';
import { usePartMaterial } from './usePartMaterial';
import { useSharedDisposables } from './useDisposable';
import { usePartSolids } from './usePartSolids';
import { useTurning } from './useTurning';
import { baseTurn, externalRootRadius, limitBoreToRoot, rimRecess, type ViewGearSettings } from '../geometry/viewDimensions';

export interface GearPartProps {
  settings: ViewGearSettings;
  teeth: number;
  rVisual: number;
  color: string;
  pos: readonly [number, number, number];
  localOmega: number;
  thickness?: number;
  phase?: number;
  resetOn?: unknown;
  holeRadius?: number;
  helixAngleRad?: number;
  backlashOverride?: number;
  opacity?: number;
  rimInnerReferenceShaftOuterRadius?: number;
  applyTrochoidFillet?: boolean;
}

/** An open round wall about z, centred on `centreZ`; null when it has no size. */
const openCylinder = (radius: number, height: number, segments: number, centreZ: number) =>
  geometryOfPieces([{ kind: 'wall', x: 0, y: 0, z: centreZ, radius, height, segments }]);

export function GearPart({
  settings,
  teeth,
  rVisual,
  color,
  pos,
  localOmega,
  thickness = 1.2,
  phase = 0,
  resetOn,
  holeRadius = 0,
  helixAngleRad = 0,
  backlashOverride,
  opacity = 1,
  rimInnerReferenceShaftOuterRadius = 5.5,
  applyTrochoidFillet = false,
}: GearPartProps) {
  const spin = useRef<Group>(null);
  useTurning(spin, localOmega, resetOn);
  const { moduleMm, extrudeDepth, interferenceK: K, appearance } = settings;
  const H = thickness * extrudeDepth;
  const recess = rimRecessOf({ teeth, rVisual, moduleMm, extrudeDepth, thickness, holeRadius, rimInnerReferenceShaftOuterRadius });

  const solids = usePartSolids(
    gearSolidsRequest(settings, { teeth, rVisual, thickness, holeRadius, helixAngleRad, backlashOverride, rimInnerReferenceShaftOuterRadius, applyTrochoidFillet }),
  ).geometries;

  const liningRadius = limitBoreToRoot(holeRadius, externalRootRadius(teeth, rVisual, 1.25 * K));
  // The copies of a planet share their linings as they share their solids.
  const [boreLining] = useSharedDisposables(`bore lining|${liningRadius}|${H}`, () =>
    [openCylinder(liningRadius, H, 48, H / 2)].filter((g) => g !== null),
  );
  const wallRadius = recess?.outerWallRadius ?? 0;
  const capDepth = recess?.capDepth ?? 0;
  const [recessWall] = useSharedDisposables(`recess wall|${wallRadius}|${capDepth}|${H}`, () =>
    [openCylinder(wallRadius, capDepth, rimRecess.liningSegments, H - capDepth / 2)].filter((g) => g !== null),
  );

  const material = usePartMaterial({ colour: color, appearance, metalness: 0.35, roughness: 0.45, flat: true });
  const doubleSided = usePartMaterial({ colour: color, appearance, metalness: 0.35, roughness: 0.45, side: 'double' });
  const insideOnly = usePartMaterial({ colour: color, appearance, metalness: 0.35, roughness: 0.45, side: 'back' });
  const s = rVisual / Math.max(1e-5, (teeth * moduleMm) / 2);

  return (
    <group position={pos as [number, number, number]} rotation={[0, 0, phase + baseTurn]} visible={opacity > 0.001}>
      <group ref={spin}>
        <group scale={[s, s, thickness]}>
          {solids.map((geo, i) => (
            <mesh key={i} geometry={geo} material={material} />
          ))}
        </group>
      </group>
      {boreLining && <mesh geometry={boreLining} material={doubleSided} />}
      {recessWall && <mesh geometry={recessWall} material={insideOnly} />}
    </group>
  );
}
