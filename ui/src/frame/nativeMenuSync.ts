// Keeping the native menu's stage list in step with the editor: sent only when its text changed.

import type { EditorFacts } from './frameActions';

export interface StageListArgs {
  stageIds: number[];
  canAddPlanet: boolean;
  canAddPlanetary: boolean;
  addPlanetEnabledStageIds: number[];
}

export function stageListArgs(facts: EditorFacts): StageListArgs {
  const stageIds = facts.stageIds.length > 0 ? [...facts.stageIds] : [1];
  return {
    stageIds,
    canAddPlanet: facts.canAddPlanet,
    canAddPlanetary: facts.canAddPlanetary,
    addPlanetEnabledStageIds: stageIds.filter((id) => facts.addPlanetAllowed[id] !== false),
  };
}

/**
 * A sender that calls `send` only when the arguments' JSON text differs from the last one sent;
 * the text is remembered only after a successful call, so a failure is sent again at the next change.
 */
export function createStageListSync(send: (args: StageListArgs) => Promise<void>): (facts: EditorFacts) => Promise<void> {
  let lastSent: string | null = null;
  return async (facts) => {
    const args = stageListArgs(facts);
    const text = JSON.stringify(args);
    if (text === lastSent) return;
    try {
      await send(args);
      lastSent = text;
    } catch (error) {
      console.error('Failed to sync native stage list.', error);
    }
  };
}
