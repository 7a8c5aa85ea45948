// The editor's stores as seen by its components, and the selector hooks that read them.

import { createContext, useContext, useSyncExternalStore } from 'react';
import type { EditorSnapshot, EditorStore } from '../editorStore';
import type { ExportRunner } from '../exportRunner';
import type { FlagStore } from '../flagStore';
import type { GearFormState } from '../gearForm';
import type { GearFormStore } from '../gearFormStore';
import type { PanelLayoutState, PanelLayoutStore } from '../panelLayoutStore';
import type { ProjectActions } from '../projectActions';
import type { UnsavedQuestion } from '../unsavedQuestion';
import type { RecordingState } from '../../video/recordingState';

export interface EditorServices {
  store: EditorStore;
  gearForm: GearFormStore;
  layout: PanelLayoutStore;
  question: UnsavedQuestion;
  project: ProjectActions;
  exports: ExportRunner;
  /** Whether the input panel's gear data section is expanded. */
  gearSection: FlagStore;
  /** The view's canvas and the state of a video recording. */
  recording: RecordingState;
}

export const EditorContext = createContext<EditorServices | null>(null);

export function useEditorServices(): EditorServices {
  const services = useContext(EditorContext);
  if (!services) throw new Error('Editor components need the editor context.');
  return services;
}

/** One value of the editor snapshot; the selector must return something the snapshot holds. */
export function useEditorSelector<T>(select: (snapshot: EditorSnapshot) => T): T {
  const { store } = useEditorServices();
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}

export function useGearFormState(): GearFormState {
  const { gearForm } = useEditorServices();
  return useSyncExternalStore(gearForm.subscribe, gearForm.getState);
}

/** One value of the panel arrangement. */
export function useLayoutSelector<T>(select: (state: PanelLayoutState) => T): T {
  const { layout } = useEditorServices();
  return useSyncExternalStore(layout.subscribe, () => select(layout.getState()));
}

export function useFlag(flag: FlagStore): boolean {
  return useSyncExternalStore(flag.subscribe, flag.get);
}
