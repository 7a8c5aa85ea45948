import { CarrierPart } from './CarrierPart';
import { GearPart } from './GearPart';
import { RingGearPart } from './RingGearPart';
import { RotatingGroup } from './RotatingGroup';
import { SunShaftPart } from './SunShaftPart';
import { ToothMarker } from './ToothMarker';
import { sunColour } from '../sceneLogic/palette';
import type { StageAssemblyPlan } from '../sceneLogic/stageAssemblyPlan';
import type { ViewGearSettings } from '../geometry/viewDimensions';

export interface StageAssemblyProps {
  plan: StageAssemblyPlan;
  settings: ViewGearSettings;
  /** View thickness of the stage's gears. */
  gearThickness: number;
}

/** One stage: everything turns with its carrier, and each gear at its own rate inside. */
export function StageAssembly({ plan, settings, gearThickness }: StageAssemblyProps) {
  return (
    <RotatingGroup omega={plan.carrierOmega} resetOn={plan.carrierKey}>
      {plan.carriers.length > 0 && (
        <CarrierPart carriers={plan.carriers} gearThickness={gearThickness} appearance={settings.appearance} opacity={plan.carrierOpacity} />
      )}
      {plan.gears.map((g) => {
        const marker = (
          <ToothMarker
            key={`${g.id}-marker`}
            settings={settings}
            r={g.r}
            color={g.colour}
            pos={g.pos}
            localOmega={g.localOmega}
            teeth={g.teeth}
            helixAngleRad={g.helixAngleRad}
            filled={g.kind !== 'ring'}
            phase={g.phase}
            resetToken={g.restartKey}
            opacity={g.opacity}
          />
        );
        // What a ring and a gear are drawn from alike.
        const part = {
          settings,
          teeth: g.teeth,
          rVisual: g.r,
          color: g.colour,
          pos: g.pos,
          localOmega: g.localOmega,
          phase: g.phase,
          resetOn: g.restartKey,
          helixAngleRad: g.helixAngleRad,
          backlashOverride: g.backlash,
          opacity: g.opacity,
          applyTrochoidFillet: g.applyTrochoidFillet,
        };
        if (g.kind === 'ring') return [marker, <RingGearPart key={g.id} {...part} />];
        const sun = g.kind === 'sun';
        return [
          marker,
          <GearPart key={g.id} {...part} holeRadius={g.holeRadius} rimInnerReferenceShaftOuterRadius={g.rimInnerReferenceShaftOuterRadius} />,
          ...(sun
            ? plan.sunShafts.map((s) => (
                <SunShaftPart
                  key={`${g.id}-shaft-${s.direction}`}
                  pos={g.pos}
                  color={sunColour}
                  appearance={settings.appearance}
                  localOmega={g.localOmega}
                  phase={g.phase}
                  resetOn={g.restartKey}
                  opacity={g.opacity}
                  innerRadius={s.innerRadius}
                  outerRadius={s.outerRadius}
                  direction={s.direction}
                  startOffset={s.startOffset}
                  length={s.length}
                />
              ))
            : []),
        ];
      })}
    </RotatingGroup>
  );
}
