// The editor's panel arrangement beside the editor store: sizes of the fixed layout, the input
// drawer's open flag and the offsets of the boxes over the scene. None of it is an edit of the
// project, so none of it reaches the undo history.

import { clampLeftPanelWidth, defaultLeftPanelWidth, defaultSceneFraction, type Offset } from './panelLayout';

export interface AreaSize {
  width: number;
  height: number;
}

export interface PanelLayoutState {
  leftPanelWidth: number;
  sceneFraction: number;
  /** Speed groups the scene fraction was last fitted to; null until a result was fitted. */
  fittedGroupCount: number | null;
  leftDrawerOpen: boolean;
  relationsBoxOffset: Offset;
  exampleBoxOffset: Offset;
  /** The editor root's measured size, whole px; 0 x 0 until measured. */
  areaSize: AreaSize;
}

export type BoxKind = 'relations' | 'example';

export interface PanelLayoutStore {
  getState(): PanelLayoutState;
  subscribe(listener: () => void): () => void;
  /** Rounded and clamped into the bounds the editor root's width allows. */
  setLeftPanelWidth(width: number): void;
  setSceneFit(fit: { sceneFraction: number; fittedGroupCount: number | null }): void;
  setSceneFraction(fraction: number): void;
  setLeftDrawerOpen(open: boolean): void;
  setBoxOffset(box: BoxKind, offset: Offset): void;
  setAreaSize(size: AreaSize): void;
}

const origin: Offset = { x: 0, y: 0 };

export function initialPanelLayout(): PanelLayoutState {
  return {
    leftPanelWidth: defaultLeftPanelWidth,
    sceneFraction: defaultSceneFraction,
    fittedGroupCount: null,
    leftDrawerOpen: false,
    relationsBoxOffset: origin,
    exampleBoxOffset: origin,
    areaSize: { width: 0, height: 0 },
  };
}

/** The width the left panel's bounds follow: the editor root's, else the window's before it is measured. */
export function layoutWidth(state: PanelLayoutState, windowWidth: number): number {
  return state.areaSize.width > 0 ? state.areaSize.width : windowWidth;
}

const sameOffset = (a: Offset, b: Offset) => a.x === b.x && a.y === b.y;

export function createPanelLayoutStore(windowWidth: () => number = () => globalThis.innerWidth ?? 0): PanelLayoutStore {
  let state = initialPanelLayout();
  const listeners = new Set<() => void>();
  const set = (patch: Partial<PanelLayoutState>) => {
    const next = { ...state, ...patch };
    if ((Object.keys(patch) as (keyof PanelLayoutState)[]).every((k) => next[k] === state[k])) return;
    state = next;
    for (const listener of [...listeners]) listener();
  };
  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setLeftPanelWidth: (width) => set({ leftPanelWidth: clampLeftPanelWidth(width, layoutWidth(state, windowWidth())) }),
    setSceneFit: (fit) => set(fit),
    setSceneFraction: (sceneFraction) => set({ sceneFraction }),
    setLeftDrawerOpen: (leftDrawerOpen) => set({ leftDrawerOpen }),
    setBoxOffset(box, offset) {
      const key = box === 'relations' ? 'relationsBoxOffset' : 'exampleBoxOffset';
      if (!sameOffset(state[key], offset)) set({ [key]: { x: offset.x, y: offset.y } });
    },
    setAreaSize(size) {
      const width = Math.max(1, Math.round(size.width) || 1);
      const height = Math.max(1, Math.round(size.height) || 1);
      if (width !== state.areaSize.width || height !== state.areaSize.height) set({ areaSize: { width, height } });
    },
  };
}
