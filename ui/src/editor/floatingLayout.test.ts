import { describe, expect, it } from 'vitest';
import { createMemoryStorage } from '../core/storage';
import {
  applyDockedResize,
  clampPanelRect,
  defaultFloatingLayout,
  dockedResizePlan,
  dropPanel,
  floatingLayoutStorageKey,
  loadFloatingLayout,
  movePanelDrag,
  parseFloatingLayout,
  passedDragThreshold,
  pickFillPanel,
  resizePanelRect,
  resolvePanelLayout,
  snapSide,
  startPanelDrag,
  storeFloatingLayout,
  type FloatingPanelLayout,
  type PanelId,
  type PanelRect,
} from './floatingLayout';

const area = { w: 1600, h: 900 };
const first = () => defaultFloatingLayout(area, 420, 0.7);

/** A layout from the default one with some panels replaced. */
function layoutWith(panels: Partial<Record<PanelId, PanelRect>>, dockPriority: PanelId[] = ['left', 'scene', 'results']): FloatingPanelLayout {
  const base = first();
  return { ...base, panels: { ...base.panels, ...panels }, dockPriority };
}

const rectOnly = ({ x, y, w, h }: { x: number; y: number; w: number; h: number }) => ({ x, y, w, h });

describe('clamping a panel into the area', () => {
  const min = { w: 300, h: 220 };
  it.each([
    ['inside stays', { x: 10, y: 20, w: 400, h: 300 }, area, { x: 10, y: 20, w: 400, h: 300 }],
    ['rounded', { x: 10.4, y: 20.6, w: 400.5, h: 300.2 }, area, { x: 10, y: 21, w: 401, h: 300 }],
    ['too small grows to the minimum', { x: 0, y: 0, w: 10, h: 10 }, area, { x: 0, y: 0, w: 300, h: 220 }],
    ['past the right and bottom moves in', { x: 1500, y: 800, w: 400, h: 300 }, area, { x: 1200, y: 600, w: 400, h: 300 }],
    ['wider than the area shrinks', { x: -50, y: -5, w: 5000, h: 300 }, area, { x: 0, y: 0, w: 1600, h: 300 }],
    ['an area of 0 counts as the minimum', { x: 40, y: 40, w: 500, h: 500 }, { w: 0, h: Number.NaN }, { x: 0, y: 0, w: 300, h: 220 }],
  ])('%s', (_, rect, a, expected) => {
    expect(clampPanelRect(rect, a, min)).toEqual(expected);
  });
});

describe('the default layout', () => {
  it('docks the input left and the results at the bottom, the scene filling the rest', () => {
    const layout = first();
    expect(layout.panels).toEqual({
      left: { x: 0, y: 0, w: 420, h: 900, dock: 'left' },
      scene: { x: 432, y: 0, w: 1168, h: 618, dock: 'none', autoFillCenter: true },
      results: { x: 432, y: 630, w: 1168, h: 270, dock: 'bottom' },
    });
    expect(layout.panelOrder).toEqual(['left', 'scene', 'results']);
    expect(layout.dockPriority).toEqual(['left', 'scene', 'results']);
    const shown = resolvePanelLayout(layout, area);
    expect(shown).toEqual({
      left: { x: 0, y: 0, w: 420, h: 900 },
      scene: { x: 420, y: 0, w: 1180, h: 630 },
      results: { x: 420, y: 630, w: 1180, h: 270 },
    });
  });

  it('stands in for an unmeasured or small area and keeps the left width within its bounds', () => {
    const layout = defaultFloatingLayout({ w: 0, h: Number.NaN }, 2000, 0.7);
    expect(layout.panels.left).toEqual({ x: 0, y: 0, w: 666, h: 720, dock: 'left' });
    expect(defaultFloatingLayout({ w: 500, h: 300 }, 100, 0.95).panels.results.h).toBe(180);
  });
});

describe('resolving docked panels', () => {
  it('stacks panels of one side by dock priority, the later id nearer the edge, and leaves 80 px open', () => {
    const layout = layoutWith({
      left: { x: 0, y: 0, w: 400, h: 900, dock: 'left' },
      results: { x: 0, y: 0, w: 2000, h: 270, dock: 'left' },
      scene: { x: 0, y: 0, w: 500, h: 500, dock: 'none', autoFillCenter: true },
    });
    const shown = resolvePanelLayout(layout, area);
    expect(shown.results).toEqual({ x: 0, y: 0, w: 1520, h: 900 });
    // The results took all but 80 px, so the input panel keeps its minimum and the scene its stored rect.
    expect(shown.left).toEqual({ x: 1300, y: 0, w: 300, h: 900 });
    expect(shown.scene).toEqual({ x: 0, y: 0, w: 500, h: 500 });
  });

  it('fills the centre with the first undocked fill panel only', () => {
    const layout = layoutWith({ results: { x: 50, y: 60, w: 400, h: 300, dock: 'none', autoFillCenter: true } });
    const shown = resolvePanelLayout(layout, area);
    expect(shown.scene).toEqual({ x: 420, y: 0, w: 1180, h: 900 });
    expect(shown.results).toEqual({ x: 50, y: 60, w: 400, h: 300 });
  });

  it.each([
    ['the first undocked other than the excluded', 'scene', false, 'results'],
    ['none when all others are docked', 'results', false, null],
    ['the first other when forced', 'results', true, 'scene'],
  ] as const)('picks %s', (_, exclude, force, expected) => {
    const layout = layoutWith({ results: { ...first().panels.results, dock: 'none' }, scene: { ...first().panels.scene, dock: 'top' } });
    const picked = pickFillPanel(exclude === 'results' ? layoutWith({ scene: { ...first().panels.scene, dock: 'top' } }) : layout, exclude, force);
    expect(picked).toBe(expected);
  });
});

describe('snapping to the nearest side', () => {
  it.each([
    ['left', { x: 10, y: 300, w: 400, h: 200 }, 'left'],
    ['right, 30 px away', { x: 1170, y: 300, w: 400, h: 200 }, 'right'],
    ['top', { x: 600, y: 46, w: 400, h: 200 }, 'top'],
    ['bottom', { x: 600, y: 680, w: 400, h: 200 }, 'bottom'],
    ['a tie goes left before top', { x: 5, y: 5, w: 400, h: 200 }, 'left'],
    ['nothing 47 px away', { x: 47, y: 47, w: 1506, h: 806 }, null],
  ] as const)('%s', (_, rect, expected) => {
    expect(snapSide(rect, area)).toBe(expected);
  });
});

describe('dragging a panel by its title bar', () => {
  it('counts a travel of 4 px as a drag and 3 px as none', () => {
    expect(passedDragThreshold(3, -3)).toBe(false);
    expect(passedDragThreshold(0, -4)).toBe(true);
    expect(passedDragThreshold(5, 0)).toBe(true);
  });

  it('lifts the docked input panel to 82 % of its size under the pointer, and the scene takes its place', () => {
    const layout = first();
    const start = startPanelDrag(layout, 'left', area, { x: 200, y: 15 });
    expect(start.lifted).toBe(true);
    // 0.82 x 420 = 344, capped at 0.82 x 900 high; grabbed 200 px in and 15 px down.
    expect(start.rect).toEqual({ x: 0, y: 0, w: 344, h: 738 });
    const moved = movePanelDrag(layout, 'left', area, start.rect, { dx: 5, dy: 0 }, true);
    expect(moved.panels.left).toEqual({ x: 5, y: 0, w: 344, h: 738, dock: 'none', autoFillCenter: false });
    expect(moved.panels.scene.autoFillCenter).toBe(true);
    expect(resolvePanelLayout(moved, area).scene).toEqual({ x: 0, y: 0, w: 1600, h: 630 });
  });

  it('moves an undocked panel with the travel, inside the area', () => {
    const layout = layoutWith({ results: { x: 300, y: 200, w: 400, h: 300, dock: 'none', autoFillCenter: false } });
    const start = startPanelDrag(layout, 'results', area, { x: 400, y: 210 });
    expect(start).toEqual({ lifted: false, rect: { x: 300, y: 200, w: 400, h: 300 } });
    expect(rectOnly(movePanelDrag(layout, 'results', area, start.rect, { dx: 5000, dy: -50 }, false).panels.results))
      .toEqual({ x: 1200, y: 150, w: 400, h: 300 });
  });

  it('docks an undocked results panel dropped 30 px from the right edge, 420 px wide', () => {
    const layout = layoutWith({ results: { x: 1150, y: 200, w: 420, h: 300, dock: 'none', autoFillCenter: false } });
    const dropped = dropPanel(layout, 'results', area, 0.7);
    expect(dropped.panels.results).toMatchObject({ dock: 'right', w: 420, autoFillCenter: false });
    expect(dropped.dockPriority).toEqual(['left', 'scene', 'results']);
    expect(dropped.panels.scene.autoFillCenter).toBe(true);
    const shown = resolvePanelLayout(dropped, area);
    expect(shown.results).toEqual({ x: 1180, y: 0, w: 420, h: 900 });
    expect(shown.scene).toEqual({ x: 420, y: 0, w: 760, h: 900 });
  });

  it('gives a panel docked at the top or bottom the default results height, and undocks a docked fill panel', () => {
    // Everything docked: the input panel dropped at the top must leave a panel in the centre.
    const layout = layoutWith({
      scene: { x: 0, y: 0, w: 500, h: 400, dock: 'right' },
      left: { x: 600, y: 10, w: 500, h: 500, dock: 'none', autoFillCenter: false },
    });
    const dropped = dropPanel(layout, 'left', area, 0.7);
    expect(dropped.panels.left).toMatchObject({ dock: 'top', h: 270, autoFillCenter: false });
    expect(dropped.dockPriority).toEqual(['scene', 'results', 'left']);
    expect(dropped.panels.scene).toMatchObject({ dock: 'none', autoFillCenter: true });
    expect(dropped.panels.results.autoFillCenter).toBe(false);
  });

  it('leaves a panel dropped away from the edges where it is', () => {
    const layout = layoutWith({ results: { x: 600, y: 300, w: 400, h: 300, dock: 'none', autoFillCenter: false } });
    expect(dropPanel(layout, 'results', area, 0.7)).toBe(layout);
  });
});

describe('resizing', () => {
  const min = { w: 340, h: 180 };
  it.each([
    ['e', { dx: 50, dy: 9 }, { x: 100, y: 100, w: 450, h: 300 }],
    ['sw', { dx: -20, dy: 30 }, { x: 80, y: 100, w: 420, h: 330 }],
    ['n', { dx: 0, dy: -500 }, { x: 100, y: 0, w: 400, h: 800 }],
    // At the minimum width a west-edge drag moves the panel instead.
    ['w', { dx: 200, dy: 0 }, { x: 300, y: 100, w: 340, h: 300 }],
  ] as const)('a free %s handle follows the travel within the minimum and the area', (handle, travel, expected) => {
    expect(resizePanelRect({ x: 100, y: 100, w: 400, h: 300 }, handle, travel, area, min)).toEqual(expected);
  });

  it('finds which docked panels an edge drag resizes', () => {
    const layout = layoutWith(
      {
        results: { x: 0, y: 0, w: 400, h: 270, dock: 'left' },
        scene: { x: 0, y: 0, w: 500, h: 400, dock: 'none', autoFillCenter: true },
      },
      ['results', 'scene', 'left'],
    );
    // Resolving order of the left side: "left" at the edge, then "results" inside it.
    expect(dockedResizePlan(layout, 'scene', 'w')).toEqual({ axis: 'x', primary: { id: 'results', factor: 1, start: 400 } });
    expect(dockedResizePlan(layout, 'scene', 'e')).toBeNull();
    expect(dockedResizePlan(layout, 'scene', 'nw')).toBeNull();
    expect(dockedResizePlan(layout, 'left', 'e')).toEqual({
      axis: 'x', primary: { id: 'left', factor: 1, start: 420 }, secondary: { id: 'results', factor: -1, start: 400 },
    });
    expect(dockedResizePlan(layout, 'results', 'w')).toEqual({
      axis: 'x', primary: { id: 'results', factor: -1, start: 400 }, secondary: { id: 'left', factor: 1, start: 420 },
    });
    expect(dockedResizePlan(layout, 'results', 'e')).toEqual({ axis: 'x', primary: { id: 'results', factor: 1, start: 400 } });
    expect(dockedResizePlan(layout, 'left', 'n')).toBeNull();
    const bottom = first();
    expect(dockedResizePlan(bottom, 'results', 'n')).toEqual({ axis: 'y', primary: { id: 'results', factor: -1, start: 270 } });
    expect(dockedResizePlan(bottom, 'results', 'w')).toEqual({ axis: 'x', primary: { id: 'left', factor: 1, start: 420 } });
    expect(dockedResizePlan(bottom, 'scene', 's')).toEqual({ axis: 'y', primary: { id: 'results', factor: -1, start: 270 } });
  });

  it('widens the docked input panel by the scene\'s west edge, the scene still filling the centre', () => {
    const layout = first();
    const plan = dockedResizePlan(layout, 'scene', 'w')!;
    const wider = applyDockedResize(layout, plan, { dx: 80, dy: 3 }, area);
    expect(wider.panels.left.w).toBe(500);
    expect(resolvePanelLayout(wider, area).scene).toEqual({ x: 500, y: 0, w: 1100, h: 630 });
    expect(applyDockedResize(layout, plan, { dx: -500, dy: 0 }, area).panels.left.w).toBe(300);
  });

  it('starts a drag from the size shown, not from a stored size the area no longer allows', () => {
    // Widened to 1400 px in a larger window; in this one the scene keeps its 80 px beside it.
    const small = { w: 1000, h: 700 };
    const wide = layoutWith({ left: { x: 0, y: 0, w: 1400, h: 900, dock: 'left' } });
    const shownWidth = resolvePanelLayout(wide, small).left.w;
    expect(shownWidth).toBe(920);
    for (const [id, handle] of [['scene', 'w'], ['left', 'e']] as const) {
      const plan = dockedResizePlan(wide, id, handle, small)!;
      expect(plan.primary).toEqual({ id: 'left', factor: 1, start: shownWidth });
      const narrower = applyDockedResize(wide, plan, { dx: -200, dy: 0 }, small);
      expect(resolvePanelLayout(narrower, small).left.w).toBe(shownWidth - 200);
    }
  });

  it('trades size between neighbours, limited by the one that reaches its minimum first', () => {
    const layout = layoutWith(
      { results: { x: 0, y: 0, w: 400, h: 270, dock: 'left' } },
      ['results', 'scene', 'left'],
    );
    const plan = dockedResizePlan(layout, 'left', 'e')!;
    const traded = applyDockedResize(layout, plan, { dx: 30, dy: 0 }, area);
    expect([traded.panels.left.w, traded.panels.results.w]).toEqual([450, 370]);
    // The results can give only 60 px before their minimum of 340.
    const limited = applyDockedResize(layout, plan, { dx: 200, dy: 0 }, area);
    expect([limited.panels.left.w, limited.panels.results.w]).toEqual([480, 340]);
  });
});

describe('the stored layout', () => {
  const stored = (over: Record<string, unknown> = {}) =>
    JSON.stringify({ ...JSON.parse(JSON.stringify(first())), ...over });
  const withPanel = (id: PanelId, patch: Record<string, unknown>) => {
    const value = JSON.parse(stored());
    value.panels[id] = { ...value.panels[id], ...patch };
    return JSON.stringify(value);
  };

  it('reads back what was written', () => {
    const storage = createMemoryStorage();
    const layout = dropPanel(layoutWith({ results: { x: 1150, y: 200, w: 420, h: 300, dock: 'none', autoFillCenter: false } }), 'results', area, 0.7);
    storeFloatingLayout(storage, layout);
    expect(loadFloatingLayout(storage)).toEqual(layout);
    expect(storage.getItem(floatingLayoutStorageKey)).toBe(JSON.stringify(layout));
  });

  it.each([
    ['an order with a stray entry', true, stored({ panelOrder: ['left', 7, 'scene', 'results'] })],
    ['a number as text', true, withPanel('left', { x: '12' })],
    ['numbers as null, true, [] and [5]', true, withPanel('left', { x: null, y: true, w: [], h: [5] })],
    ['an order with a repeated id', false, stored({ panelOrder: ['left', 'scene', 'scene'] })],
    ['a text that is no number', false, withPanel('left', { x: 'a' })],
    ['an unknown dock', false, withPanel('scene', { dock: 'middle' })],
    ['a missing panel', false, JSON.stringify({ ...JSON.parse(stored()), panels: { left: first().panels.left, scene: first().panels.scene } })],
    ['an array as the record', false, '[1,2]'],
    ['a panels array', false, stored({ panels: [] })],
    ['no dock priority', false, stored({ dockPriority: undefined })],
    ['text that is not JSON', false, '{"panels":'],
    ['an empty entry', false, ''],
  ])('%s: accepted %s', (_, accepted, text) => {
    expect(parseFloatingLayout(text) !== null).toBe(accepted);
  });

  it('converts and rounds the numbers and drops a fill flag that is not a boolean', () => {
    const layout = parseFloatingLayout(withPanel('scene', { x: '12', y: 3.6, w: [700], autoFillCenter: 'yes', extra: 1 }))!;
    expect(layout.panels.scene).toEqual({ x: 12, y: 4, w: 700, h: 618, dock: 'none' });
    expect(parseFloatingLayout(stored({ panelOrder: ['left', 7, 'scene', 'results'] }))!.panelOrder).toEqual(['left', 'scene', 'results']);
  });

  it('reads nothing without storage and ignores a failing one', () => {
    expect(loadFloatingLayout(null)).toBeNull();
    const failing = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('quota'); }, removeItem: () => undefined };
    expect(loadFloatingLayout(failing)).toBeNull();
    expect(() => storeFloatingLayout(failing, first())).not.toThrow();
  });
});
