// The coupling connector builders, shared by the 3D view and the export.

export {
  readCouplingPairs,
  type CarrierRingPair,
  type CarrierSunPair,
  type CouplingPairs,
  type PlanetPair,
  type StagePair,
  type SunRingPair,
} from './couplingPairs';
export {
  DEFAULT_ALIGN_EPS,
  carrierReach,
  nearestAnchor,
  pegFrontZ,
  ringBodyRadii,
  stageThickness,
  valueForStage,
  type ByStage,
  type CarrierPaths,
  type Point3,
  type RingPath,
  type SunPath,
  type TubeRadii,
} from './stageGeometry';
export { coupledStageRotations, type CoupledStageRotationsInput } from './stageRotations';
export {
  buildCarrierCarrierConnectors,
  buildCarrierRingConnectors,
  buildCarrierSunConnectors,
  type CarrierCarrierConnector,
  type CarrierCarrierInput,
  type CarrierConnector,
  type CarrierRingConnector,
  type CarrierRingInput,
  type CarrierSunConnector,
  type CarrierSunInput,
  type ConnectorRods,
  type RodSegment,
} from './carrierConnectors';
export { buildPlanetPlanetConnectors, type PlanetPlanetInput, type PlanetTube } from './planetConnectors';
export {
  buildRingRingConnectors,
  buildSunRingConnectors,
  buildSunSunConnectors,
  type CoaxialTubeGeometry,
  type CoaxialTubeSpec,
  type RingRingInput,
  type RingRingTubeSpec,
  type SunRingInput,
  type SunRingTubeSpec,
  type SunSunConnector,
  type SunSunInput,
} from './coaxialConnectors';
