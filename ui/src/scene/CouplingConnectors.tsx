import { ConnectorRods } from './ConnectorRods';
import { CoaxialConnectorTube } from './CoaxialConnectorTube';
import { CouplingTube } from './CouplingTube';
import { RotatingGroup } from './RotatingGroup';
import { carrierColour } from '../sceneLogic/palette';
import type { SceneConnectors } from '../sceneLogic/sceneConnectors';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface CouplingConnectorsProps {
  connectors: SceneConnectors;
  appearance: GearAppearance;
  /** Carrier rate and restart key of every drawn stage. */
  carrierOmega: ReadonlyMap<number, number>;
  carrierKey: ReadonlyMap<number, string>;
}

/** Rods and sleeves turn with a carrier; tubes about the axis are round and stand still. */
export function CouplingConnectors({ connectors, appearance, carrierOmega, carrierKey }: CouplingConnectorsProps) {
  const keyOf = ([a, b]: readonly [number, number]) => `${carrierKey.get(a) ?? ''}#${carrierKey.get(b) ?? ''}`;
  return (
    <>
      {connectors.rods.map((rod) => (
        <RotatingGroup key={rod.key} omega={carrierOmega.get(rod.rateStage) ?? 0} resetOn={keyOf(rod.restartStages)}>
          <ConnectorRods segments={rod.segments} elbows={rod.elbows} pads={rod.pads} color={carrierColour} appearance={appearance} opacity={rod.opacity} />
        </RotatingGroup>
      ))}
      {connectors.planetTubes.map(({ key, rateStage, restartStages, colour, ...tube }) => (
        <RotatingGroup key={key} omega={carrierOmega.get(rateStage) ?? 0} resetOn={keyOf(restartStages)}>
          <CouplingTube {...tube} color={colour} appearance={appearance} />
        </RotatingGroup>
      ))}
      {connectors.coaxialTubes.map(({ key, colour, opacity, ...tube }) => (
        <CoaxialConnectorTube key={key} {...tube} color={colour} appearance={appearance} opacity={opacity} />
      ))}
      {connectors.sunTubes.map(({ key, colour, ...tube }) => (
        <CouplingTube key={key} {...tube} color={colour} appearance={appearance} />
      ))}
    </>
  );
}
