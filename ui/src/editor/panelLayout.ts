// Sizes and positions of the editor's fixed layout and of its compact drawers: pure numbers, so the
// components only measure and apply them.

export const defaultLeftPanelWidth = 420;
export const minLeftPanelWidth = 300;
export const maxLeftPanelWidth = 760;
export const splitterWidth = 12;
export const minSceneWidth = 320;
export const defaultSceneFraction = 0.7;
export const minSceneFraction = 0.2;
export const maxSceneFraction = 0.85;
/** Height of the row between the scene and the results. */
export const resultsSplitterHeight = 10;
export const drawerHandleWidth = 22;
export const resultsDrawerHeaderHeight = 44;
export const drawerTransitionMs = 180;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export interface Bounds {
  min: number;
  max: number;
}

/** The input panel may grow until the scene would be narrower than its minimum. */
export function leftPanelWidthBounds(rootWidth: number): Bounds {
  const room = Number.isFinite(rootWidth) ? Math.floor(rootWidth - splitterWidth - minSceneWidth) : maxLeftPanelWidth;
  return { min: minLeftPanelWidth, max: Math.max(minLeftPanelWidth, Math.min(maxLeftPanelWidth, room)) };
}

export function clampLeftPanelWidth(width: number, rootWidth: number): number {
  const { min, max } = leftPanelWidthBounds(rootWidth);
  return clamp(Math.round(Number.isFinite(width) ? width : defaultLeftPanelWidth), min, max);
}

/** The scene's share of the right column after the horizontal splitter moved by `dy` px. */
export function sceneFractionAfterDrag(startFraction: number, dy: number, columnHeight: number): number {
  return clamp(startFraction + dy / Math.max(1, columnHeight), minSceneFraction, maxSceneFraction);
}

/** Fixed layout: the right column's rows, scene first. */
export const rightColumnRows = (sceneFraction: number): string =>
  `${Math.round(100 * sceneFraction)}% ${resultsSplitterHeight}px minmax(0, 1fr)`;

const stageMember = /^omega_[spab](\d+)/;

/** How many stages the result's speeds belong to. */
export function stageCountOfSpeeds(ids: Iterable<string>): number {
  const stages = new Set<string>();
  for (const id of ids) {
    const m = stageMember.exec(id);
    if (m) stages.add(m[1]);
  }
  return stages.size;
}

/** What the results panel measures for fitting the scene fraction to it. */
export interface ResultsMeasure {
  stageCount: number;
  /** Heights of the speed groups shown, in order. */
  groupHeights: readonly number[];
  /** Ratio cells, time-scale control and the rule below them. */
  topBlockHeight: number;
  /** Offset of the results content from the top of the results panel. */
  contentTop: number;
  columnHeight: number;
}

export interface SceneFit {
  sceneFraction: number;
  fittedGroupCount: number | null;
}

/**
 * Sizes the results panel once to show the ratios and the first one or two stage groups; a user's
 * own splitter position then stays until the number of groups to show changes.
 */
export function fitSceneFraction(current: SceneFit, measure: ResultsMeasure | null): SceneFit {
  if (!measure) return current.fittedGroupCount === null ? current : { ...current, fittedGroupCount: null };
  const wanted = Math.min(2, Math.max(1, measure.stageCount));
  const c = Math.min(wanted, measure.groupHeights.length);
  if (c === current.fittedGroupCount) return current;
  const groups = measure.groupHeights.slice(0, c).reduce((a, b) => a + b, 0);
  const needed = Math.ceil(measure.topBlockHeight + groups + 12 * Math.max(0, c - 1) + 8);
  const total = Math.ceil(Math.max(0, measure.contentTop) + needed + 16);
  const h = Math.max(1, Math.round(measure.columnHeight));
  const fraction = clamp((h - resultsSplitterHeight - total) / h, minSceneFraction, maxSceneFraction);
  return {
    sceneFraction: Math.abs(fraction - current.sceneFraction) < 0.002 ? current.sceneFraction : fraction,
    fittedGroupCount: c,
  };
}

export const inputDrawerWidth = (innerWidth: number): number =>
  Math.min(420, Math.max(280, Math.round(0.92 * innerWidth)));

/** Closed, only the drawer's handle shows. */
export const inputDrawerClosedX = (width: number): number => -width + drawerHandleWidth;

export const clampInputDrawerX = (x: number, width: number): number => clamp(x, inputDrawerClosedX(width), 0);

/** A dragged input drawer settles open when it was let go more than half way out. */
export const inputDrawerSettlesOpen = (x: number, width: number): boolean => x > inputDrawerClosedX(width) / 2;

export const resultsDrawerBodyHeight = (innerHeight: number): number =>
  Math.min(420, Math.max(220, Math.round(0.55 * innerHeight)));

export const clampResultsDrawerShift = (y: number, body: number): number => clamp(y, 0, body);

/** A dragged results drawer settles open when it was let go less than half way down. */
export const resultsDrawerSettlesOpen = (y: number, body: number): boolean => y < body / 2;

export interface Offset {
  x: number;
  y: number;
}

/** A rectangle relative to the scene panel's top-left corner. */
export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/**
 * The offset of a box over the scene limited so that its header (the drag handle, given where it
 * sits at offset 0) stays inside the panel: a box dragged away can always be dragged back. Where the
 * header cannot fit, its left and top edges stay inside.
 */
export function clampBoxOffset(offset: Offset, header: Rect, panel: { width: number; height: number }): Offset {
  const lo = { x: -header.left, y: -header.top };
  const hi = { x: panel.width - header.left - header.width, y: panel.height - header.top - header.height };
  const axis = (v: number, a: number, b: number) => Math.round(Math.max(a, Math.min(b, v)));
  return { x: axis(offset.x, lo.x, Math.max(lo.x, hi.x)), y: axis(offset.y, lo.y, Math.max(lo.y, hi.y)) };
}
