// Turns a train into the flat kinematic model that the solver reads.
// It checks nothing: assembly and solvability are decided elsewhere.

import {
  carrierVariableId,
  Coupling,
  KnownSpeed,
  planetVariableId,
  ringVariableId,
  SpeedRatio,
  Stage,
  sunVariableId,
  VariableId,
} from './train';

export type ModelElementType = 'solar' | 'arm' | 'planet' | 'annulus';

export interface ModelElement {
  /** sol<n>, arm<n>, p<n>_<k> or ann<n>. */
  id: string;
  type: ModelElementType;
  /** Tooth count; absent for the carrier ("arm"). */
  N?: number;
  omega: VariableId;
}

export type ModelMeshType = 'external' | 'internal';

export interface ModelMesh {
  i: VariableId;
  j: VariableId;
  /** The carrier that holds both gears. */
  carrier: VariableId;
  type: ModelMeshType;
}

export interface KnownConstraint {
  type: 'known';
  var: VariableId;
  value: number;
}

export interface EqualConstraint {
  type: 'equal';
  a: VariableId;
  b: VariableId;
}

export type ModelConstraint = KnownConstraint | EqualConstraint;

export interface ModelRatio {
  /** entrada/saida-<i>, i being the 1-based position in the list of ratios. */
  id: string;
  num: VariableId;
  den: VariableId;
}

export interface ModelCarrier {
  id: string;
  omega: VariableId;
}

export interface KinematicModel {
  elements: ModelElement[];
  meshes: ModelMesh[];
  constraints: ModelConstraint[];
  ratios: ModelRatio[];
  carriers: ModelCarrier[];
}

// A project file can hold anything; only a text names a member.
const isPicked = (id: unknown): id is VariableId => typeof id === 'string';

function appendStage(stage: Stage, elements: ModelElement[], meshes: ModelMesh[]): void {
  const n = stage.id;
  const carrier = carrierVariableId(n);
  const hasSun = stage.solarZ != null;
  const hasRing = stage.annulusZ != null;
  const planets = stage.planetsZ;

  if (hasSun) elements.push({ id: `sol${n}`, type: 'solar', N: stage.solarZ as number, omega: sunVariableId(n) });
  elements.push({ id: `arm${n}`, type: 'arm', omega: carrier });
  planets.forEach((z, index) => {
    elements.push({ id: `p${n}_${index + 1}`, type: 'planet', N: z, omega: planetVariableId(n, index + 1) });
  });
  if (hasRing) elements.push({ id: `ann${n}`, type: 'annulus', N: stage.annulusZ as number, omega: ringVariableId(n) });

  if (planets.length === 0) return;
  if (hasSun) meshes.push({ i: sunVariableId(n), j: planetVariableId(n, 1), carrier, type: 'external' });
  for (let k = 1; k < planets.length; k++) {
    meshes.push({ i: planetVariableId(n, k), j: planetVariableId(n, k + 1), carrier, type: 'external' });
  }
  if (hasRing) meshes.push({ i: planetVariableId(n, planets.length), j: ringVariableId(n), carrier, type: 'internal' });
}

export function buildKinematicModel(
  stages: readonly Stage[],
  speeds: readonly KnownSpeed[],
  couplings: readonly Coupling[],
  ratios: readonly SpeedRatio[],
): KinematicModel {
  const elements: ModelElement[] = [];
  const meshes: ModelMesh[] = [];
  for (const stage of stages) appendStage(stage, elements, meshes);

  const constraints: ModelConstraint[] = [];
  for (const speed of speeds) {
    if (isPicked(speed.var)) constraints.push({ type: 'known', var: speed.var, value: speed.value });
  }
  for (const coupling of couplings) {
    if (isPicked(coupling.a) && isPicked(coupling.b)) constraints.push({ type: 'equal', a: coupling.a, b: coupling.b });
  }

  // Incomplete ratios are skipped but keep their place, so the ids follow the list the user sees.
  const modelRatios: ModelRatio[] = [];
  ratios.forEach((ratio, index) => {
    if (isPicked(ratio.entrada) && isPicked(ratio.saida)) {
      modelRatios.push({ id: `entrada/saida-${index + 1}`, num: ratio.entrada, den: ratio.saida });
    }
  });

  const carriers = stages.map((stage) => ({ id: `arm${stage.id}`, omega: carrierVariableId(stage.id) }));
  return { elements, meshes, constraints, ratios: modelRatios, carriers };
}
