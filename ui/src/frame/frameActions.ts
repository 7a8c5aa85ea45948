// The one table of the frame's actions: the toolbar, the web menu bar, the keyboard shortcuts and the
// native menu's item ids all reach the editor through it. No React, no DOM: the frame hands in what
// it can do (`FrameCommands`) and the editor facts the enabled rules read.

import type { ExampleId } from '../editor/editorState';
import type { MainEditorHandle } from '../editor/mainEditorHandle';

/** What the frame knows of the editor, refreshed from the handle after every change of the stages. */
export interface EditorFacts {
  stageIds: number[];
  /** Per stage id, whether a planet may be added; a stage without an entry counts as allowed. */
  addPlanetAllowed: Readonly<Record<number, boolean>>;
  canAddPlanet: boolean;
  canAddPlanetary: boolean;
  canUndo: boolean;
  canRedo: boolean;
}

export const initialEditorFacts: EditorFacts = {
  stageIds: [1],
  addPlanetAllowed: {},
  canAddPlanet: true,
  canAddPlanetary: true,
  canUndo: false,
  canRedo: false,
};

export type AuxiliaryKind = 'preferences' | 'gear-profile' | 'about' | 'examples' | 'save-video';

/** The frame's flows and the editor's handle, as the actions call them. */
export interface FrameCommands {
  handle: MainEditorHandle;
  startNewProject(): void;
  openProject(): void;
  exitApp(): void;
  showUserGuide(): void;
  askStageAndAddPlanet(): void;
  loadExample(id: ExampleId): void;
  openAuxiliary(kind: AuxiliaryKind): void;
}

export type FrameActionId =
  | 'newProject'
  | 'openProject'
  | 'save'
  | 'saveAs'
  | 'exportStl'
  | 'exportDxf'
  | 'saveVideo'
  | 'examplesWindow'
  | 'preferences'
  | 'exit'
  | 'askAddPlanet'
  | 'addSpeed'
  | 'addPlanetary'
  | 'addCoupling'
  | 'addSpeedRatio'
  | 'saveRelations'
  | 'gearData'
  | 'userGuide'
  | 'about'
  | 'undo'
  | 'redo'
  | 'frontView'
  | 'fitToScreen';

export interface FrameAction {
  enabled(facts: EditorFacts): boolean;
  run(commands: FrameCommands): void;
}

const always = () => true;

export const frameActions: Readonly<Record<FrameActionId, FrameAction>> = {
  newProject: { enabled: always, run: (c) => c.startNewProject() },
  openProject: { enabled: always, run: (c) => c.openProject() },
  save: { enabled: always, run: (c) => c.handle.savePlanetaryCurrent() },
  saveAs: { enabled: always, run: (c) => c.handle.savePlanetary() },
  exportStl: { enabled: always, run: (c) => void c.handle.exportSTL() },
  exportDxf: { enabled: always, run: (c) => void c.handle.exportDXF() },
  saveVideo: { enabled: always, run: (c) => c.openAuxiliary('save-video') },
  examplesWindow: { enabled: always, run: (c) => c.openAuxiliary('examples') },
  preferences: { enabled: always, run: (c) => c.openAuxiliary('preferences') },
  exit: { enabled: always, run: (c) => c.exitApp() },
  askAddPlanet: { enabled: (f) => f.canAddPlanet, run: (c) => c.askStageAndAddPlanet() },
  addSpeed: { enabled: always, run: (c) => c.handle.addSpeed() },
  addPlanetary: { enabled: (f) => f.canAddPlanetary, run: (c) => c.handle.addPlanetary() },
  addCoupling: { enabled: (f) => f.stageIds.length > 1, run: (c) => c.handle.addCoupling() },
  addSpeedRatio: { enabled: always, run: (c) => c.handle.addSpeedRatio() },
  saveRelations: { enabled: always, run: (c) => c.handle.saveRelationsSnapshot() },
  gearData: { enabled: always, run: (c) => c.openAuxiliary('gear-profile') },
  userGuide: { enabled: always, run: (c) => c.showUserGuide() },
  about: { enabled: always, run: (c) => c.openAuxiliary('about') },
  undo: { enabled: (f) => f.canUndo, run: (c) => c.handle.undo() },
  redo: { enabled: (f) => f.canRedo, run: (c) => c.handle.redo() },
  frontView: { enabled: always, run: (c) => c.handle.setFrontView() },
  fitToScreen: { enabled: always, run: (c) => c.handle.fitCameraToScreen() },
};

/** Menu item ids shared with the native menu; the keyboard shortcuts name them too. */
const menuIdActions: Readonly<Record<string, FrameActionId>> = {
  'file.new': 'newProject',
  'file.open': 'openProject',
  'file.save': 'save',
  'file.save_as': 'saveAs',
  'file.export.stl': 'exportStl',
  'file.export.dxf': 'exportDxf',
  'file.save_video': 'saveVideo',
  'file.examples': 'examplesWindow',
  'file.preferences': 'preferences',
  'file.exit': 'exit',
  'tools.add_planet': 'askAddPlanet',
  'tools.add_speed': 'addSpeed',
  'tools.add_planetary': 'addPlanetary',
  'tools.add_coupling': 'addCoupling',
  'tools.add_speed_ratio': 'addSpeedRatio',
  'tools.save_relations': 'saveRelations',
  'tools.gear_profile': 'gearData',
  'help.user_guide': 'userGuide',
  'help.about': 'about',
};

const exampleMenuIds: Readonly<Record<string, ExampleId>> = {
  'file.example.1': 'EX1',
  'file.example.2': 'EX2',
  'file.example.3': 'EX3',
  'file.example.4': 'EX4',
};

const stageItemPrefix = 'tools.add_planet.stage.';

export type MenuTarget =
  | { kind: 'action'; action: FrameActionId }
  | { kind: 'example'; example: ExampleId }
  | { kind: 'stage'; stageId: number };

/** What an id stands for; null for anything that is not one of the known ids. */
export function menuTarget(id: unknown): MenuTarget | null {
  if (typeof id !== 'string' || id === '') return null;
  if (Object.hasOwn(menuIdActions, id)) return { kind: 'action', action: menuIdActions[id] };
  if (Object.hasOwn(exampleMenuIds, id)) return { kind: 'example', example: exampleMenuIds[id] };
  if (id.startsWith(stageItemPrefix)) {
    const rest = id.slice(stageItemPrefix.length);
    const stageId = rest.trim() === '' ? NaN : Number(rest);
    return Number.isFinite(stageId) ? { kind: 'stage', stageId } : null;
  }
  return null;
}

export const stageMayTakePlanet = (facts: EditorFacts, stageId: number): boolean =>
  facts.stageIds.includes(stageId) && facts.addPlanetAllowed[stageId] !== false;

export function isMenuIdEnabled(id: unknown, facts: EditorFacts): boolean {
  const target = menuTarget(id);
  if (target === null) return false;
  if (target.kind === 'action') return frameActions[target.action].enabled(facts);
  if (target.kind === 'stage') return stageMayTakePlanet(facts, target.stageId);
  return true;
}

/** Runs the id's action when the id is enabled; true when something ran. */
export function handleMenuId(id: unknown, facts: EditorFacts, commands: FrameCommands): boolean {
  const target = menuTarget(id);
  if (target === null || !isMenuIdEnabled(id, facts)) return false;
  if (target.kind === 'action') frameActions[target.action].run(commands);
  else if (target.kind === 'example') commands.loadExample(target.example);
  else commands.handle.addPlanetToStage(target.stageId);
  return true;
}
