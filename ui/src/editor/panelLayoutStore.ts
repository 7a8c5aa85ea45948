// The editor's panel arrangement beside the editor store: sizes of the fixed layout, the input
// drawer's open flag, the offsets of the boxes over the scene and the floating panels with their
// stored layout. None of it is an edit of the project, so none of it reaches the undo history.

import { pageStorage, type TextStorage } from '../core/storage';
import {
  defaultFloatingLayout,
  loadFloatingLayout,
  storeFloatingLayout,
  type FloatingPanelLayout,
  type PanelId,
} from './floatingLayout';
import { clampLeftPanelWidth, defaultLeftPanelWidth, defaultSceneFraction, type Offset } from './panelLayout';

export type Arrangement = 'fixed' | 'floating' | 'compact';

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
  arrangement: Arrangement;
  floating: FloatingPanelLayout;
  activePanel: PanelId | null;
  /** False until the floating layout was read from storage or fitted to a measured area. */
  layoutInitialised: boolean;
  /** A panel is being dragged or resized: nothing is stored meanwhile. */
  interacting: boolean;
  /** Raised by every layout reset, so a running drag or resize ends with it. */
  resets: number;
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
  setArrangement(arrangement: Arrangement): void;
  setFloating(layout: FloatingPanelLayout): void;
  setActivePanel(id: PanelId | null): void;
  setInteracting(interacting: boolean): void;
  /** The editor root's size now, when it can be measured; the reset asks it. */
  setAreaMeasurer(measure: (() => AreaSize | null) | null): void;
  /** The preferences' "Reset windows": the fixed layout's sizes and the floating panels as at first use. */
  resetWindowLayout(): void;
}

export interface PanelLayoutOptions {
  windowSize?: () => AreaSize;
  storage?: TextStorage | null;
}

const origin: Offset = { x: 0, y: 0 };

/** The area the floating panels get before the editor root was measured. */
const windowArea = (size: AreaSize) => ({ w: size.width, h: Math.max(520, size.height - 140) });

export function initialPanelLayout(stored: FloatingPanelLayout | null = null, windowSize: AreaSize = { width: 1280, height: 860 }): PanelLayoutState {
  return {
    leftPanelWidth: defaultLeftPanelWidth,
    sceneFraction: defaultSceneFraction,
    fittedGroupCount: null,
    leftDrawerOpen: false,
    relationsBoxOffset: origin,
    exampleBoxOffset: origin,
    areaSize: { width: 0, height: 0 },
    arrangement: 'fixed',
    floating: stored ?? defaultFloatingLayout(windowArea(windowSize), defaultLeftPanelWidth, defaultSceneFraction),
    activePanel: null,
    layoutInitialised: stored !== null,
    interacting: false,
    resets: 0,
  };
}

/** The width the left panel's bounds follow: the editor root's, else the window's before it is measured. */
export function layoutWidth(state: PanelLayoutState, windowWidth: number): number {
  return state.areaSize.width > 0 ? state.areaSize.width : windowWidth;
}

const sameOffset = (a: Offset, b: Offset) => a.x === b.x && a.y === b.y;

export function createPanelLayoutStore({
  windowSize = () => ({ width: globalThis.innerWidth ?? 0, height: globalThis.innerHeight ?? 0 }),
  storage = pageStorage(),
}: PanelLayoutOptions = {}): PanelLayoutStore {
  let state = initialPanelLayout(loadFloatingLayout(storage), windowSize());
  let measurer: (() => AreaSize | null) | null = null;
  let written: string | null = null;
  const listeners = new Set<() => void>();

  // The stored layout is what the floating panels look like outside compact mode; a narrow or touch
  // episode, a drag in progress or an unmeasured area must not overwrite it.
  const persist = () => {
    const { arrangement, areaSize, layoutInitialised, interacting, floating } = state;
    if (arrangement === 'compact' || areaSize.width <= 1 || areaSize.height <= 1 || !layoutInitialised || interacting) return;
    const text = JSON.stringify(floating);
    if (text === written) return;
    written = text;
    storeFloatingLayout(storage, floating);
  };
  // The first time the floating panels show in a measured area, they start from the fixed layout's sizes.
  const initialiseFloating = (next: PanelLayoutState): PanelLayoutState => {
    const { arrangement, areaSize, layoutInitialised } = next;
    if (arrangement !== 'floating' || layoutInitialised || areaSize.width <= 1 || areaSize.height <= 1) return next;
    const floating = defaultFloatingLayout({ w: areaSize.width, h: areaSize.height }, next.leftPanelWidth, next.sceneFraction);
    return { ...next, floating, layoutInitialised: true };
  };
  const set = (patch: Partial<PanelLayoutState>) => {
    const next = initialiseFloating({ ...state, ...patch });
    if ((Object.keys(next) as (keyof PanelLayoutState)[]).every((k) => next[k] === state[k])) return;
    state = next;
    persist();
    for (const listener of [...listeners]) listener();
  };
  const width = () => layoutWidth(state, windowSize().width);

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setLeftPanelWidth: (w) => set({ leftPanelWidth: clampLeftPanelWidth(w, width()) }),
    setSceneFit: (fit) => set(fit),
    setSceneFraction: (sceneFraction) => set({ sceneFraction }),
    setLeftDrawerOpen: (leftDrawerOpen) => set({ leftDrawerOpen }),
    setBoxOffset(box, offset) {
      const key = box === 'relations' ? 'relationsBoxOffset' : 'exampleBoxOffset';
      if (!sameOffset(state[key], offset)) set({ [key]: { x: offset.x, y: offset.y } });
    },
    // A smaller area clamps only what is shown (each panel is clamped as it is resolved for display);
    // the stored rects stay, so a narrow window, a compact episode or a passing measurement taken
    // while the page changes arrangement never shrinks the floating layout for good.
    setAreaSize(size) {
      const width = Math.max(1, Math.round(size.width) || 1);
      const height = Math.max(1, Math.round(size.height) || 1);
      if (width !== state.areaSize.width || height !== state.areaSize.height) set({ areaSize: { width, height } });
    },
    setArrangement: (arrangement) => set({ arrangement }),
    setFloating: (floating) => set({ floating }),
    setActivePanel: (activePanel) => set({ activePanel }),
    setInteracting: (interacting) => set({ interacting }),
    setAreaMeasurer(measure) {
      measurer = measure;
    },
    resetWindowLayout() {
      const measured = measurer?.() ?? (state.areaSize.width > 0 ? state.areaSize : null);
      const area = measured ? { w: measured.width, h: measured.height } : windowArea(windowSize());
      const w = Math.max(1, Math.round(area.w) || 1);
      const h = Math.max(1, Math.round(area.h) || 1);
      set({
        leftPanelWidth: clampLeftPanelWidth(defaultLeftPanelWidth, width()),
        sceneFraction: defaultSceneFraction,
        layoutInitialised: true,
        floating: defaultFloatingLayout({ w, h }, defaultLeftPanelWidth, defaultSceneFraction),
        activePanel: null,
        interacting: false,
        resets: state.resets + 1,
      });
    },
  };
}
