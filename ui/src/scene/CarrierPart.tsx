import { useMemo } from 'react';
import { carrierPieces, carrierShape, type CarrierShape } from '../geometry/solids/carrierShape';
import { carrierZOffset, type GearAppearance } from '../geometry/viewDimensions';
import { carrierColour } from '../sceneLogic/palette';
import type { CarrierPlan } from '../sceneLogic/stageAssemblyPlan';
import { SolidPieces } from './SolidPieces';

export interface CarrierPartProps {
  /** Every arm path of the stage's carrier. */
  carriers: readonly CarrierPlan[];
  gearThickness: number;
  appearance: GearAppearance;
  color?: string;
  opacity?: number;
}

/** A stage's carrier: hub, orbit rings, arms, pads and pegs of all its arm paths, one mesh per material. */
export function CarrierPart({ carriers, gearThickness, appearance, color = carrierColour, opacity = 1 }: CarrierPartProps) {
  // Built about the stage's own plane, so an equal carrier of another stage shows the same solids.
  const z0 = carriers[0]?.anchors[0]?.z;
  const baseZ = typeof z0 === 'number' && Number.isFinite(z0) ? z0 : 0;
  const pieces = useMemo(() => {
    const shapes: CarrierShape[] = [];
    for (const c of carriers) {
      const anchors = c.anchors.map((p) => ({ x: p.x, y: p.y, z: p.z - baseZ }));
      const shape = carrierShape({ ...c, anchors, gearThickness });
      if (shape) shapes.push(shape);
    }
    return carrierPieces(shapes);
  }, [carriers, gearThickness, baseZ]);
  return (
    <group position={[0, 0, carrierZOffset + baseZ]} visible={opacity > 0.001}>
      <SolidPieces
        lists={[
          { pieces: pieces.plate, metalness: 0.2, roughness: 0.5 },
          { pieces: pieces.orbit, metalness: 0.15, roughness: 0.45 },
          { pieces: pieces.peg, metalness: 0.25, roughness: 0.45 },
        ]}
        sheaths={pieces.sheath}
        color={color}
        appearance={appearance}
      />
    </group>
  );
}
