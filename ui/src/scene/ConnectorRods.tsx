import { connectorRodPieces, type RodConnectorPlan } from '../sceneLogic/sceneConnectors';
import type { GearAppearance } from '../geometry/viewDimensions';
import { SolidPieces } from './SolidPieces';

export interface ConnectorRodsProps extends Pick<RodConnectorPlan, 'segments' | 'elbows' | 'pads'> {
  color: string;
  appearance: GearAppearance;
  opacity?: number;
}

/** A rod connector: its rods and elbows in one mesh, the pads under them in another. */
export function ConnectorRods({ segments, elbows, pads, color, appearance, opacity = 1 }: ConnectorRodsProps) {
  const pieces = connectorRodPieces({ segments, elbows, pads });
  return (
    <group visible={opacity > 0.001}>
      <SolidPieces
        lists={[
          { pieces: pieces.rod, metalness: 0.25, roughness: 0.45 },
          { pieces: pieces.pad, metalness: 0.2, roughness: 0.5 },
        ]}
        color={color}
        appearance={appearance}
      />
    </group>
  );
}
