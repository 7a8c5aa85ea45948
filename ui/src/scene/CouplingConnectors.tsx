import { ConnectorElbow } from './ConnectorElbow';
import { ConnectorPad } from './ConnectorPad';
import { ConnectorRod } from './ConnectorRod';
import { CoaxialConnectorTube } from './CoaxialConnectorTube';
import { PlanetCouplingTube } from './PlanetCouplingTube';
import { RotatingGroup } from './RotatingGroup';
import { SunCouplingTube } from './SunCouplingTube';
import { carrierColour } from '../sceneLogic/palette';
import type { SceneConnectors } from '../sceneLogic/sceneConnectors';
import { padRadius, pegRadius, plateThickness, type GearAppearance } from '../geometry/viewDimensions';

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
          {rod.segments.map((s, i) => (
            <ConnectorRod key={`s${i}`} from={s.from} to={s.to} radius={pegRadius} color={carrierColour} appearance={appearance} opacity={rod.opacity} />
          ))}
          {rod.elbows.map((at, i) => (
            <ConnectorElbow key={`e${i}`} at={at} radius={pegRadius} color={carrierColour} appearance={appearance} opacity={rod.opacity} />
          ))}
          {rod.pads.map((at, i) => (
            <ConnectorPad
              key={`p${i}`}
              at={at}
              radius={padRadius}
              thickness={plateThickness}
              color={carrierColour}
              appearance={appearance}
              opacity={rod.opacity}
            />
          ))}
        </RotatingGroup>
      ))}
      {connectors.planetTubes.map((t) => (
        <RotatingGroup key={t.key} omega={carrierOmega.get(t.rateStage) ?? 0} resetOn={keyOf(t.restartStages)}>
          <PlanetCouplingTube
            x={t.x}
            y={t.y}
            zStart={t.zStart}
            zEnd={t.zEnd}
            color={t.colour}
            appearance={appearance}
            opacity={t.opacity}
            innerRadius={t.innerRadius}
            outerRadius={t.outerRadius}
          />
        </RotatingGroup>
      ))}
      {connectors.coaxialTubes.map(({ key, colour, opacity, ...tube }) => (
        <CoaxialConnectorTube key={key} {...tube} color={colour} appearance={appearance} opacity={opacity} />
      ))}
      {connectors.sunTubes.map((t) => (
        <SunCouplingTube
          key={t.key}
          zStart={t.zStart}
          zEnd={t.zEnd}
          color={t.colour}
          appearance={appearance}
          opacity={t.opacity}
          innerRadius={t.innerRadius}
          outerRadius={t.outerRadius}
        />
      ))}
    </>
  );
}
