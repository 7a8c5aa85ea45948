// The floating arrangement of the editor's three panels as plain data: clamping, the default layout,
// docking and the fill panel, dragging and resizing, and the stored record. No React, no DOM.

import { readStoredText, writeStoredText, type TextStorage } from '../core/storage';
import { splitterWidth } from './panelLayout';

export type PanelId = 'left' | 'scene' | 'results';
export type DockSide = 'none' | 'left' | 'right' | 'top' | 'bottom';

export const panelIds: readonly PanelId[] = ['left', 'scene', 'results'];
const dockSides: readonly DockSide[] = ['none', 'left', 'right', 'top', 'bottom'];

export interface PanelRect {
  x: number;
  y: number;
  w: number;
  h: number;
  dock: DockSide;
  autoFillCenter?: boolean;
}

export interface FloatingPanelLayout {
  panels: Record<PanelId, PanelRect>;
  /** Back to front. */
  panelOrder: PanelId[];
  /** A later id is docked nearer the area's edge. */
  dockPriority: PanelId[];
}

export interface Size {
  w: number;
  h: number;
}

export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const panelMinSize: Record<PanelId, Size> = {
  left: { w: 300, h: 220 },
  scene: { w: 360, h: 240 },
  results: { w: 340, h: 180 },
};
export const panelTitleBarHeight = 30;
export const dockSnapDistance = 46;
export const dragStartThreshold = 4;
/** Space always left open beside docked panels. */
const dockedRoom = 80;

export const floatingLayoutStorageKey = 'girandel.floatingWindowsLayout.v1';

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const areaSide = (v: number, min: number) => (Number.isFinite(v) ? Math.max(min, Math.round(v)) : min);

/** A rect kept inside a W x H area and at least its minimum size. */
export function clampPanelRect<T extends Box>(rect: T, area: Size, min: Size): T {
  const W = areaSide(area.w, min.w);
  const H = areaSide(area.h, min.h);
  const w = clamp(Math.round(rect.w), min.w, W);
  const h = clamp(Math.round(rect.h), min.h, H);
  return {
    ...rect,
    w,
    h,
    x: clamp(Math.round(rect.x), 0, Math.max(0, W - w)),
    y: clamp(Math.round(rect.y), 0, Math.max(0, H - h)),
  };
}

export const defaultPanelOrder = (): PanelId[] => ['left', 'scene', 'results'];

const orDefault = (v: number, fallback: number) => {
  const r = Math.round(v);
  return Number.isFinite(r) && r !== 0 ? r : fallback;
};

/** Input data docked left, results docked at the bottom, the scene filling the rest. */
export function defaultFloatingLayout(area: Size, leftWidth: number, sceneFraction: number): FloatingPanelLayout {
  const width = Math.max(900, orDefault(area.w, 1280));
  const height = Math.max(560, orDefault(area.h, 720));
  const left = clamp(Math.round(leftWidth), 300, Math.round(0.52 * width));
  const resultsH = defaultResultsHeight(height, sceneFraction);
  return {
    panels: {
      left: { x: 0, y: 0, w: left, h: height, dock: 'left' },
      scene: {
        x: left + splitterWidth,
        y: 0,
        w: Math.max(360, width - left - splitterWidth),
        h: Math.max(240, height - resultsH - splitterWidth),
        dock: 'none',
        autoFillCenter: true,
      },
      results: { x: left + splitterWidth, y: height - resultsH, w: Math.max(340, width - left - splitterWidth), h: resultsH, dock: 'bottom' },
    },
    panelOrder: defaultPanelOrder(),
    dockPriority: defaultPanelOrder(),
  };
}

const defaultResultsHeight = (height: number, fraction: number) =>
  clamp(Math.round(height * (1 - fraction)), 180, Math.max(180, Math.round(0.55 * height)));

/** Where each panel is shown: docked panels along their sides, the fill panel in what is left. */
export function resolvePanelLayout(layout: FloatingPanelLayout, area: Size): Record<PanelId, Box> {
  const W = areaSide(area.w, 1);
  const H = areaSide(area.h, 1);
  const full = { w: W, h: H };
  const rest = { x: 0, y: 0, w: W, h: H };
  const out = {} as Record<PanelId, Box>;
  const docked = (side: DockSide) => [...layout.dockPriority].reverse().filter((id) => layout.panels[id].dock === side);
  for (const side of ['left', 'right'] as const) {
    for (const id of docked(side)) {
      const min = panelMinSize[id];
      const w = clamp(Math.round(layout.panels[id].w), min.w, Math.max(min.w, rest.w - dockedRoom));
      const x = side === 'left' ? rest.x : rest.x + rest.w - w;
      out[id] = clampPanelRect({ x, y: rest.y, w, h: rest.h }, full, min);
      rest.w -= w;
      if (side === 'left') rest.x += w;
    }
  }
  for (const side of ['top', 'bottom'] as const) {
    for (const id of docked(side)) {
      const min = panelMinSize[id];
      const h = clamp(Math.round(layout.panels[id].h), min.h, Math.max(min.h, rest.h - dockedRoom));
      const y = side === 'top' ? rest.y : rest.y + rest.h - h;
      out[id] = clampPanelRect({ x: rest.x, y, w: rest.w, h }, full, min);
      rest.h -= h;
      if (side === 'top') rest.y += h;
    }
  }
  const fill = fillPanelOf(layout);
  if (fill && rest.w > 0 && rest.h > 0) out[fill] = clampPanelRect({ ...rest }, full, panelMinSize[fill]);
  for (const id of panelIds) {
    if (!out[id]) {
      const { x, y, w, h } = layout.panels[id];
      out[id] = clampPanelRect({ x, y, w, h }, full, panelMinSize[id]);
    }
  }
  return out;
}

const fillOrder: readonly PanelId[] = ['scene', 'results', 'left'];

/** The panel that takes the space the docked panels leave, if any. */
export const fillPanelOf = (layout: FloatingPanelLayout): PanelId | null =>
  fillOrder.find((id) => layout.panels[id].dock === 'none' && layout.panels[id].autoFillCenter === true) ?? null;

/** The panel that fills the centre: the first undocked one, or with `force` the first at all. */
export function pickFillPanel(layout: FloatingPanelLayout, exclude: PanelId, force: boolean): PanelId | null {
  const others = fillOrder.filter((id) => id !== exclude);
  return others.find((id) => layout.panels[id].dock === 'none') ?? (force ? others[0] : null);
}

/** The side a rect dropped near an edge docks to, or none when every edge is farther than the snap distance. */
export function snapSide(rect: Box, area: Size): Exclude<DockSide, 'none'> | null {
  const distances: [Exclude<DockSide, 'none'>, number][] = [
    ['left', rect.x],
    ['right', Math.max(0, area.w - (rect.x + rect.w))],
    ['top', rect.y],
    ['bottom', Math.max(0, area.h - (rect.y + rect.h))],
  ];
  let best = distances[0];
  for (const d of distances) if (d[1] < best[1]) best = d;
  return best[1] <= dockSnapDistance ? best[0] : null;
}

function withPanel(layout: FloatingPanelLayout, id: PanelId, rect: PanelRect): FloatingPanelLayout {
  return { ...layout, panels: { ...layout.panels, [id]: rect } };
}

function setFillFlags(layout: FloatingPanelLayout, fill: PanelId | null): FloatingPanelLayout {
  const panels = { ...layout.panels };
  for (const id of panelIds) panels[id] = { ...panels[id], autoFillCenter: id === fill };
  return { ...layout, panels };
}

const toEnd = (order: readonly PanelId[], id: PanelId): PanelId[] =>
  order[order.length - 1] === id ? [...order] : [...order.filter((o) => o !== id), id];

/** A press on a panel brings it to the front. */
export const bringToFront = (layout: FloatingPanelLayout, id: PanelId): FloatingPanelLayout =>
  layout.panelOrder[layout.panelOrder.length - 1] === id ? layout : { ...layout, panelOrder: toEnd(layout.panelOrder, id) };

export interface DragStart {
  /** Docked or filling the centre: the first move past the threshold lifts it out. */
  lifted: boolean;
  rect: Box;
}

/**
 * Where a drag by the title bar starts. A docked or filling panel is lifted out as a smaller rect
 * under the pointer (`pointer` relative to the area), so it can be carried away from its place.
 */
export function startPanelDrag(layout: FloatingPanelLayout, id: PanelId, area: Size, pointer: { x: number; y: number }): DragStart {
  const resolved = resolvePanelLayout(layout, area);
  const min = panelMinSize[id];
  const current = clampPanelRect(resolved[id], area, min);
  const lifted = layout.panels[id].dock !== 'none' || fillPanelOf(layout) === id;
  if (!lifted) return { lifted, rect: current };
  const W = areaSide(area.w, 1);
  const H = areaSide(area.h, 1);
  const maxW = Math.max(min.w, Math.round(W * (id === 'left' ? 0.52 : 0.82)));
  const maxH = Math.max(min.h, Math.round(H * (id === 'results' ? 0.55 : 0.82)));
  const w = clamp(Math.round(Math.min(0.82 * current.w, maxW)), min.w, maxW);
  const h = clamp(Math.round(Math.min(0.82 * current.h, maxH)), min.h, maxH);
  const grabX = clamp(Math.round(pointer.x - current.x), 18, Math.max(18, w - 18));
  const grabY = clamp(Math.round(pointer.y - current.y), 8, 24);
  return { lifted, rect: clampPanelRect({ x: pointer.x - grabX, y: pointer.y - grabY, w, h }, area, min) };
}

/** True once the pointer has travelled far enough along either axis for a press to become a drag. */
export const passedDragThreshold = (dx: number, dy: number): boolean =>
  Math.abs(dx) >= dragStartThreshold || Math.abs(dy) >= dragStartThreshold;

/**
 * A move of a drag past the threshold: the panel follows the pointer inside the area. At the first
 * such move (`liftNow`) a lifted panel leaves its dock and another panel takes over the centre.
 */
export function movePanelDrag(
  layout: FloatingPanelLayout,
  id: PanelId,
  area: Size,
  start: Box,
  travel: { dx: number; dy: number },
  liftNow: boolean,
): FloatingPanelLayout {
  let next = layout;
  if (liftNow) {
    next = withPanel(next, id, { ...start, dock: 'none', autoFillCenter: false });
    next = setFillFlags(next, pickFillPanel(next, id, false));
  }
  const moved = clampPanelRect({ x: start.x + travel.dx, y: start.y + travel.dy, w: start.w, h: start.h }, area, panelMinSize[id]);
  return withPanel(next, id, { ...next.panels[id], ...moved });
}

/** The end of a drag past the threshold: near an edge the panel docks there. */
export function dropPanel(layout: FloatingPanelLayout, id: PanelId, area: Size, sceneFraction: number): FloatingPanelLayout {
  const resolved = resolvePanelLayout(layout, area)[id];
  const side = snapSide(resolved, area);
  if (!side) return layout;
  let rect: PanelRect = { ...resolved, dock: side, autoFillCenter: false };
  if (id === 'results' && (side === 'left' || side === 'right')) rect = { ...rect, w: 420 };
  if ((id === 'results' || id === 'left') && (side === 'top' || side === 'bottom')) {
    rect = { ...rect, h: defaultFloatingLayout(area, 420, sceneFraction).panels.results.h };
  }
  let next: FloatingPanelLayout = { ...withPanel(layout, id, rect), dockPriority: toEnd(layout.dockPriority, id) };
  const fill = pickFillPanel(next, id, true);
  if (fill && next.panels[fill].dock !== 'none') next = withPanel(next, fill, { ...next.panels[fill], dock: 'none' });
  return setFillFlags(next, fill);
}

export type ResizeHandle = 'n' | 's' | 'w' | 'e' | 'nw' | 'ne' | 'sw' | 'se';
export const resizeHandles: readonly ResizeHandle[] = ['n', 's', 'w', 'e', 'nw', 'ne', 'sw', 'se'];

export interface ResizeTarget {
  id: PanelId;
  factor: 1 | -1;
  start: number;
}

export interface DockedResizePlan {
  axis: 'x' | 'y';
  primary: ResizeTarget;
  secondary?: ResizeTarget;
}

/** The panels of a side in resolving order, outermost first. */
const sidePanels = (layout: FloatingPanelLayout, side: DockSide) =>
  [...layout.dockPriority].reverse().filter((id) => layout.panels[id].dock === side);

/** The panel of a side nearest the centre: the one earliest in the dock priority. */
const innermost = (layout: FloatingPanelLayout, side: DockSide): PanelId | null =>
  layout.dockPriority.find((id) => layout.panels[id].dock === side) ?? null;

/**
 * Which docked panels an edge drag resizes: an undocked scene's edges move the innermost docked
 * panel of that side, and a docked panel's inner edge trades size with its neighbour. Given the
 * area, the drag starts from the sizes shown in it: a stored size the area no longer allows (the
 * window shrank since) would swallow the first part of the drag.
 */
export function dockedResizePlan(layout: FloatingPanelLayout, id: PanelId, handle: ResizeHandle, area?: Size): DockedResizePlan | null {
  if (handle.length === 2) return null;
  const p = layout.panels[id];
  const from: Record<PanelId, Box> = area ? resolvePanelLayout(layout, area) : layout.panels;
  const size = (target: PanelId, axis: 'x' | 'y') => (axis === 'x' ? from[target].w : from[target].h);
  const target = (tid: PanelId | null, axis: 'x' | 'y', factor: 1 | -1): ResizeTarget | null =>
    tid === null ? null : { id: tid, factor, start: size(tid, axis) };
  const single = (tid: PanelId | null, axis: 'x' | 'y', factor: 1 | -1): DockedResizePlan | null => {
    const primary = target(tid, axis, factor);
    return primary ? { axis, primary } : null;
  };
  if (p.dock === 'none') {
    if (id !== 'scene') return null;
    const bySide: Record<string, [DockSide, 'x' | 'y', 1 | -1]> = {
      w: ['left', 'x', 1],
      e: ['right', 'x', -1],
      n: ['top', 'y', 1],
      s: ['bottom', 'y', -1],
    };
    const [side, axis, factor] = bySide[handle];
    return single(innermost(layout, side), axis, factor);
  }
  if ((p.dock === 'top' || p.dock === 'bottom') && (handle === 'w' || handle === 'e')) {
    return handle === 'w' ? single(innermost(layout, 'left'), 'x', 1) : single(innermost(layout, 'right'), 'x', -1);
  }
  const order = sidePanels(layout, p.dock);
  const at = order.indexOf(id);
  const outer = at > 0 ? order[at - 1] : null;
  const inner = at < order.length - 1 ? order[at + 1] : null;
  // [handle toward the centre, handle toward the edge, axis, own factor toward the centre]
  const rules: Record<Exclude<DockSide, 'none'>, [ResizeHandle, ResizeHandle, 'x' | 'y', 1 | -1]> = {
    left: ['e', 'w', 'x', 1],
    right: ['w', 'e', 'x', -1],
    top: ['s', 'n', 'y', 1],
    bottom: ['n', 's', 'y', -1],
  };
  const [towardCentre, towardEdge, axis, f] = rules[p.dock];
  if (handle === towardCentre) return withSecondary(target(id, axis, f)!, target(inner, axis, neg(f)), axis);
  if (handle === towardEdge) return withSecondary(target(id, axis, neg(f)), target(outer, axis, f), axis);
  return null;
}

const neg = (f: 1 | -1): 1 | -1 => (f === 1 ? -1 : 1);

function withSecondary(primary: ResizeTarget | null, secondary: ResizeTarget | null, axis: 'x' | 'y'): DockedResizePlan | null {
  if (!primary) return null;
  return secondary ? { axis, primary, secondary } : { axis, primary };
}

/** A resize without a plan: the handle's edges follow the travel, within the area and the minimum. */
export function resizePanelRect(start: Box, handle: ResizeHandle, travel: { dx: number; dy: number }, area: Size, min: Size): Box {
  let { x, y, w, h } = start;
  if (handle.includes('e')) w += travel.dx;
  if (handle.includes('s')) h += travel.dy;
  if (handle.includes('w')) {
    x += travel.dx;
    w -= travel.dx;
  }
  if (handle.includes('n')) {
    y += travel.dy;
    h -= travel.dy;
  }
  return clampPanelRect({ x, y, w, h }, area, min);
}

/** A resize with a plan: only the docked sizes change, the neighbour by as much as the panel can. */
export function applyDockedResize(layout: FloatingPanelLayout, plan: DockedResizePlan, travel: { dx: number; dy: number }, area: Size): FloatingPanelLayout {
  const d = plan.axis === 'x' ? travel.dx : travel.dy;
  const areaSize = plan.axis === 'x' ? areaSide(area.w, 1) : areaSide(area.h, 1);
  const minOf = (id: PanelId) => (plan.axis === 'x' ? panelMinSize[id].w : panelMinSize[id].h);
  const sized = (t: ResizeTarget, e: number) => clamp(Math.round(t.start + e * t.factor), minOf(t.id), Math.max(minOf(t.id), areaSize));
  let primary = sized(plan.primary, d);
  const e = (primary - plan.primary.start) * plan.primary.factor;
  const key = plan.axis === 'x' ? 'w' : 'h';
  let next = layout;
  if (plan.secondary) {
    const secondary = sized(plan.secondary, e);
    const e2 = (secondary - plan.secondary.start) * plan.secondary.factor;
    if (e2 !== e) primary = sized(plan.primary, e2);
    next = withPanel(next, plan.secondary.id, { ...next.panels[plan.secondary.id], [key]: secondary });
  }
  return withPanel(next, plan.primary.id, { ...next.panels[plan.primary.id], [key]: primary });
}

/** The usual conversion of a JSON value to a number; NaN for what has none. */
function jsonNumber(v: unknown): number {
  if (typeof v === 'number') return v;
  if (typeof v === 'string') return v.trim() === '' ? 0 : Number(v);
  if (v === null || v === false) return 0;
  if (v === true) return 1;
  if (Array.isArray(v)) return v.length === 0 ? 0 : v.length === 1 ? jsonNumber(v[0]) : Number.NaN;
  return Number.NaN;
}

const isRecord = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === 'object' && !Array.isArray(v);

function readRect(v: unknown): PanelRect | null {
  if (!isRecord(v)) return null;
  const nums = [v.x, v.y, v.w, v.h].map(jsonNumber);
  if (!nums.every(Number.isFinite)) return null;
  if (typeof v.dock !== 'string' || !dockSides.includes(v.dock as DockSide)) return null;
  const [x, y, w, h] = nums.map(Math.round);
  const rect: PanelRect = { x, y, w, h, dock: v.dock as DockSide };
  if (typeof v.autoFillCenter === 'boolean') rect.autoFillCenter = v.autoFillCenter;
  return rect;
}

function readOrder(v: unknown): PanelId[] | null {
  if (!Array.isArray(v)) return null;
  const ids = v.filter((e): e is PanelId => typeof e === 'string' && panelIds.includes(e as PanelId));
  return ids.length === 3 && new Set(ids).size === 3 ? ids : null;
}

/** The stored layout, taken whole or not at all. */
export function parseFloatingLayout(text: string | null): FloatingPanelLayout | null {
  if (text === null || text === '') return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(value) || !isRecord(value.panels)) return null;
  const panels = {} as Record<PanelId, PanelRect>;
  for (const id of panelIds) {
    const rect = readRect(value.panels[id]);
    if (!rect) return null;
    panels[id] = rect;
  }
  const panelOrder = readOrder(value.panelOrder);
  const dockPriority = readOrder(value.dockPriority);
  return panelOrder && dockPriority ? { panels, panelOrder, dockPriority } : null;
}

export const loadFloatingLayout = (storage: TextStorage | null): FloatingPanelLayout | null =>
  parseFloatingLayout(readStoredText(storage, floatingLayoutStorageKey));

export function storeFloatingLayout(storage: TextStorage | null, layout: FloatingPanelLayout): void {
  writeStoredText(storage, floatingLayoutStorageKey, JSON.stringify(layout));
}
