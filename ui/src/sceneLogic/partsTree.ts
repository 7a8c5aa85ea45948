// The overlaid parts tree as data: the rows, their texts in the scene's language, which rows are
// hidden, and the collapse state.

import type { Stage } from '../core/train';
import { carrierPartKey, planetPartKey, ringPartKey, stagePartKey, sunPartKey } from '../geometry/partKeys';
import type { HiddenParts } from './visibility';

/** The texts the tree shows, taken from the page's dictionary in the scene's language. */
export interface PartsTreeTexts {
  root: string;
  planetary: string;
  sun: string;
  planet: string;
  ring: string;
  carrier: string;
  hide: string;
  show: string;
}

export interface PartsTreeMember {
  key: string;
  text: string;
  /** Its own key or its stage's key is hidden. */
  hidden: boolean;
  last: boolean;
}

export interface PartsTreeStage {
  stageId: number;
  key: string;
  text: string;
  hidden: boolean;
  collapsed: boolean;
  members: PartsTreeMember[];
}

export interface PartsTreeModel {
  rootText: string;
  collapsed: boolean;
  stages: PartsTreeStage[];
}

export interface PartsTreeState {
  rootCollapsed: boolean;
  collapsedStages: ReadonlySet<number>;
}

export const expandedTree = (): PartsTreeState => ({ rootCollapsed: false, collapsedStages: new Set() });

export function buildPartsTree(
  stages: readonly Stage[],
  hidden: HiddenParts,
  state: PartsTreeState,
  texts: PartsTreeTexts,
): PartsTreeModel {
  return {
    rootText: texts.root,
    collapsed: state.rootCollapsed,
    stages: stages.map((stage) => {
      const n = stage.id;
      const stageKey = stagePartKey(n);
      const stageHidden = hidden.has(stageKey);
      const rows: { key: string; text: string }[] = [];
      if (stage.solarZ !== null) rows.push({ key: sunPartKey(n), text: texts.sun });
      const many = stage.planetsZ.length > 1;
      stage.planetsZ.forEach((_, i) => {
        rows.push({ key: planetPartKey(n, i + 1), text: many ? `${texts.planet} ${i + 1}` : texts.planet });
      });
      if (stage.annulusZ !== null) rows.push({ key: ringPartKey(n), text: texts.ring });
      rows.push({ key: carrierPartKey(n), text: texts.carrier });
      return {
        stageId: n,
        key: stageKey,
        text: `${texts.planetary} ${n}`,
        hidden: stageHidden,
        collapsed: state.collapsedStages.has(n),
        members: rows.map((r, i) => ({ ...r, hidden: stageHidden || hidden.has(r.key), last: i === rows.length - 1 })),
      };
    }),
  };
}

export function toggleStageCollapsed(state: PartsTreeState, stageId: number): PartsTreeState {
  const next = new Set(state.collapsedStages);
  if (next.has(stageId)) next.delete(stageId);
  else next.add(stageId);
  return { ...state, collapsedStages: next };
}

/** Collapsed ids of stages that are gone are forgotten; the same state comes back when none are. */
export function pruneTreeState(state: PartsTreeState, stageIds: readonly number[]): PartsTreeState {
  const ids = new Set(stageIds);
  if ([...state.collapsedStages].every((id) => ids.has(id))) return state;
  return { ...state, collapsedStages: new Set([...state.collapsedStages].filter((id) => ids.has(id))) };
}

/** What a visibility button says: what a click will do. */
export function visibilityButton(hidden: boolean, texts: PartsTreeTexts): { glyph: string; label: string } {
  return hidden ? { glyph: '–', label: texts.show } : { glyph: '👁', label: texts.hide };
}
