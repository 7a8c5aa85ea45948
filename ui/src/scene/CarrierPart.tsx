import { useMemo } from 'react';
import { BoxGeometry, CylinderGeometry, type BufferGeometry } from 'three';
import { geometryOfArrays } from '../geometry/solids/extrusion';
import { flatRingArrays } from '../geometry/solids/tubeGeometry';
import { ConnectorElbow } from './ConnectorElbow';
import { ConnectorRod } from './ConnectorRod';
import { MetallicSheath } from './MetallicSheath';
import { carrierShape } from '../geometry/solids/carrierShape';
import type { Point3 } from '../geometry/connectors';
import { carrierColour } from '../sceneLogic/palette';
import { usePartMaterial } from './usePartMaterial';
import { useDisposables } from './useDisposable';
import { carrierZOffset, type GearAppearance } from '../geometry/viewDimensions';

export interface CarrierPartProps {
  anchors: readonly Point3[];
  gearThickness: number;
  appearance: GearAppearance;
  color?: string;
  opacity?: number;
  holeRadius?: number;
  pegRadius?: number;
  padRadius?: number;
  coreOuterRadius?: number;
  pinsOnly?: boolean;
  frontBridgePairs?: readonly (readonly [number, number])[];
}

const flatRing = (outer: number, inner: number, depth: number, curveSegments: number): BufferGeometry =>
  geometryOfArrays(flatRingArrays(inner, outer, depth, curveSegments, -depth / 2));

const zCylinder = (radius: number, height: number) => {
  const g = new CylinderGeometry(radius, radius, height, 32);
  g.rotateX(Math.PI / 2);
  return g;
};

export function CarrierPart({
  anchors,
  gearThickness,
  appearance,
  color = carrierColour,
  opacity = 1,
  holeRadius,
  pegRadius,
  padRadius,
  coreOuterRadius,
  pinsOnly = false,
  frontBridgePairs = [],
}: CarrierPartProps) {
  const computed = useMemo(
    () => carrierShape({ anchors, gearThickness, holeRadius, pegRadius, padRadius, coreOuterRadius, pinsOnly, frontBridgePairs }),
    [anchors, gearThickness, holeRadius, pegRadius, padRadius, coreOuterRadius, pinsOnly, frontBridgePairs],
  );
  // The plan hands over new lists on every change of the train; the solids are built again only
  // when the shape they give differs.
  const shapeText = JSON.stringify(computed);
  const shape = useMemo(() => computed, [shapeText]);
  // Geometry with its place baked in, one list per material.
  const hubAndBars = useDisposables((): BufferGeometry[] => {
    if (!shape) return [];
    const out: BufferGeometry[] = [];
    if (shape.hub) {
      const hub = flatRing(shape.hub.outer, shape.hub.hole, shape.plate, 48);
      hub.translate(shape.hub.x, shape.hub.y, shape.hub.z);
      out.push(hub);
    }
    for (const bar of shape.bars) {
      const g = new BoxGeometry(bar.length, shape.section, shape.section);
      g.rotateZ(bar.angle);
      g.translate(bar.x, bar.y, bar.z);
      out.push(g);
    }
    for (const pad of shape.pads) {
      const g = zCylinder(pad.radius, shape.plate);
      g.translate(pad.x, pad.y, pad.z);
      out.push(g);
    }
    return out;
  }, [shape]);
  const orbitRings = useDisposables((): BufferGeometry[] => {
    if (!shape) return [];
    return shape.orbitRings.map((r) => {
      const g = flatRing(r.radius, r.inner, shape.section, 96);
      g.translate(0, 0, r.z);
      return g;
    });
  }, [shape]);
  const pegGeos = useDisposables((): BufferGeometry[] => {
    if (!shape) return [];
    return shape.pegs.map((p) => {
      const g = zCylinder(p.radius, p.length);
      g.translate(p.x, p.y, p.zStart + p.length / 2);
      return g;
    });
  }, [shape]);
  const plateMaterial = usePartMaterial({ colour: color, appearance, metalness: 0.2, roughness: 0.5 });
  const ringMaterial = usePartMaterial({ colour: color, appearance, metalness: 0.15, roughness: 0.45 });
  const pegMaterial = usePartMaterial({ colour: color, appearance, metalness: 0.25, roughness: 0.45 });
  if (!shape) return null;
  return (
    <group position={[0, 0, carrierZOffset]} visible={opacity > 0.001}>
      {hubAndBars.map((g, i) => (
        <mesh key={`p${i}`} geometry={g} material={plateMaterial} />
      ))}
      {orbitRings.map((g, i) => (
        <mesh key={`r${i}`} geometry={g} material={ringMaterial} />
      ))}
      {pegGeos.map((g, i) => (
        <mesh key={`g${i}`} geometry={g} material={pegMaterial} />
      ))}
      {appearance === 'metallic' && shape.hub && (
        <group position={[shape.hub.x, shape.hub.y, 0]}>
          <MetallicSheath radius={shape.hub.outer} height={shape.plate} color={color} centreZ={shape.hub.z} />
        </group>
      )}
      {appearance === 'metallic' &&
        shape.orbitRings.map((r, i) => <MetallicSheath key={`s${i}`} radius={r.radius} height={shape.section} color={color} centreZ={r.z} />)}
      {shape.bridges.map((b, i) => (
        <group key={`b${i}`}>
          {b.rods.map((rod, j) => (
            <ConnectorRod key={j} from={rod.from} to={rod.to} radius={b.radius} color={color} appearance={appearance} />
          ))}
          {b.elbows.map((at, j) => (
            <ConnectorElbow key={j} at={at} radius={b.radius} color={color} appearance={appearance} />
          ))}
        </group>
      ))}
    </group>
  );
}
