// Saved relations: named snapshots of the train, its conditions and its gear data.

import type { Language } from '../core/textDictionary';
import { ratioList, splitRatios, type EditorState } from './editorState';
import {
  gearStateFromStored,
  toStoredCoupling,
  toStoredGearProfile,
  toStoredRatio,
  toStoredSpeed,
  toStoredStage,
  type RelationSnapshot,
  type SavedRelation,
  type SavedRelationsPanel,
} from './storedRecords';

export type RelationLabelKind = 'default' | 'result';

export function relationLabel(n: number, lang: Language, kind: RelationLabelKind = 'default'): string {
  if (kind === 'result') return (lang === 'en' ? 'Speed ratio ' : 'Relação de velocidades ') + n;
  return (lang === 'en' ? 'Ratio ' : 'Relação ') + n;
}

export const defaultRelationsPanelTitle = (lang: Language): string => (lang === 'en' ? 'Title' : 'Título');

/** The label of a renamed relation whose text is blank, in both languages. */
export const blankRelationLabel = 'Relação';

export interface IdSources {
  now: () => number;
  random: () => number;
}

/** "rel-", the time in ms, "-" and up to 7 base-36 digits of a random fraction. */
export function makeRelationId({ now, random }: IdSources): string {
  return `rel-${now()}-${random().toString(36).slice(2, 9)}`;
}

/** Exactly what a project file writes for the train, its conditions and its gear data. */
export function takeRelationSnapshot(state: EditorState): RelationSnapshot {
  return {
    stages: state.stages.map(toStoredStage),
    speeds: state.speeds.map(toStoredSpeed),
    ratio: toStoredRatio(state.ratio),
    ratios: ratioList(state).map(toStoredRatio),
    couplings: state.couplings.map(toStoredCoupling),
    gear: toStoredGearProfile(state.gear, state.stages),
  };
}

export function saveRelationsSnapshot(state: EditorState, lang: Language, id: string): EditorState {
  const panel = state.savedRelations;
  const title = panel && panel.title.trim() !== '' ? panel.title : defaultRelationsPanelTitle(lang);
  const items = panel ? panel.items : [];
  const item: SavedRelation = { id, label: relationLabel(items.length + 1, lang), snapshot: takeRelationSnapshot(state) };
  return { ...state, savedRelations: { title, items: [...items, item] }, relationEdit: null };
}

/**
 * Puts a relation's train, conditions and gear data back; projection, time scale, decimals, hidden
 * parts, the relations themselves and the file path stay. Corrections run on the result as after
 * a load.
 */
export function recallSavedRelation(state: EditorState, item: SavedRelation): EditorState {
  const snap = item.snapshot;
  const stages = snap.stages.map(toStoredStage);
  const list = Array.isArray(snap.ratios) ? snap.ratios : [snap.ratio];
  return {
    ...state,
    stages,
    speeds: snap.speeds.map(toStoredSpeed),
    ...splitRatios(list.map(toStoredRatio)),
    couplings: snap.couplings.map(toStoredCoupling),
    gear: gearStateFromStored(snap.gear, stages),
    panelExample: null,
    exampleConfigurationId: null,
    fitOnNextProps: true,
  };
}

export function startTitleEdit(state: EditorState, lang: Language): EditorState {
  const title = state.savedRelations?.title.trim() ?? '';
  return { ...state, relationEdit: { kind: 'title', text: title === '' ? defaultRelationsPanelTitle(lang) : title } };
}

export function commitTitleEdit(state: EditorState, lang: Language): EditorState {
  const edit = state.relationEdit;
  if (edit?.kind !== 'title') return state;
  const text = edit.text.trim();
  const panel = state.savedRelations;
  return {
    ...state,
    relationEdit: null,
    savedRelations: panel ? { ...panel, title: text === '' ? defaultRelationsPanelTitle(lang) : text } : panel,
  };
}

export function startRename(state: EditorState, id: string): EditorState {
  const item = state.savedRelations?.items.find((i) => i.id === id);
  if (!item) return state;
  return { ...state, relationEdit: { kind: 'rename', id, text: item.label === '' ? blankRelationLabel : item.label } };
}

export function commitRename(state: EditorState): EditorState {
  const edit = state.relationEdit;
  if (edit?.kind !== 'rename') return state;
  const label = edit.text.trim() === '' ? blankRelationLabel : edit.text.trim();
  return { ...state, relationEdit: null, savedRelations: mapItems(state.savedRelations, edit.id, (i) => ({ ...i, label })) };
}

/** The edited text of the title edit or rename in progress. */
export function setRelationEditText(state: EditorState, text: string): EditorState {
  return state.relationEdit ? { ...state, relationEdit: { ...state.relationEdit, text } } : state;
}

export const cancelRelationEdit = (state: EditorState): EditorState =>
  state.relationEdit ? { ...state, relationEdit: null } : state;

export function removeSavedRelation(state: EditorState, id: string): EditorState {
  const panel = state.savedRelations;
  if (!panel || !panel.items.some((i) => i.id === id)) return state;
  const items = panel.items.filter((i) => i.id !== id);
  const edit = state.relationEdit;
  return {
    ...state,
    savedRelations: items.length > 0 ? { ...panel, items } : null,
    relationEdit: edit?.kind === 'rename' && edit.id === id ? null : edit,
  };
}

function mapItems(
  panel: SavedRelationsPanel | null,
  id: string,
  f: (item: SavedRelation) => SavedRelation,
): SavedRelationsPanel | null {
  return panel ? { ...panel, items: panel.items.map((i) => (i.id === id ? f(i) : i)) } : panel;
}
