// The gear and ring solids a train's scene asks for, as the 3D view wires them: for the tests
// and benchmarks of the solids builder. Test use only.
import type { PartSolidsRequest } from '../../geometry/solids/partSolids';
import { sceneSolidsRequests } from '../../sceneLogic/partSolidsRequests';
import { trainScene } from './trainScene';

/** `train`: "default" for a new project's, or an example id. */
export function trainRequests(train: string): PartSolidsRequest[] {
  const { geometry, plans } = trainScene(train);
  return sceneSolidsRequests(geometry, plans);
}
