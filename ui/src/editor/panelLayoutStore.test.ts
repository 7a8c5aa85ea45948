import { describe, expect, it } from 'vitest';
import { createMemoryStorage } from '../core/storage';
import { defaultFloatingLayout, floatingLayoutStorageKey, movePanelDrag, type FloatingPanelLayout } from './floatingLayout';
import { createPanelLayoutStore } from './panelLayoutStore';

const windowSize = () => ({ width: 1600, height: 1040 });

function setup(stored?: FloatingPanelLayout) {
  const storage = createMemoryStorage(stored ? [[floatingLayoutStorageKey, JSON.stringify(stored)]] : []);
  const layout = createPanelLayoutStore({ windowSize, storage });
  const read = () => {
    const text = storage.getItem(floatingLayoutStorageKey);
    return text === null ? null : (JSON.parse(text) as FloatingPanelLayout);
  };
  return { layout, storage, read };
}

/** The default layout with the results panel carried away from its dock. */
const moved = (area = { w: 1600, h: 900 }) =>
  movePanelDrag(defaultFloatingLayout(area, 420, 0.7), 'results', area, { x: 500, y: 200, w: 500, h: 300 }, { dx: 10, dy: 10 }, true);

describe('the panel layout store', () => {
  it('fits the floating panels to the area at their first display, from the fixed layout\'s sizes, and stores them', () => {
    const { layout, read } = setup();
    expect(layout.getState().layoutInitialised).toBe(false);
    layout.setLeftPanelWidth(500);
    layout.setSceneFraction(0.6);
    layout.setAreaSize({ width: 1600, height: 900 });
    // Not shown yet: nothing is fitted or stored.
    expect(read()).toBeNull();
    layout.setArrangement('floating');
    expect(layout.getState().floating).toEqual(defaultFloatingLayout({ w: 1600, h: 900 }, 500, 0.6));
    expect(read()).toEqual(layout.getState().floating);
  });

  it('takes a valid stored layout whole and leaves it alone through a compact episode and a narrow window', () => {
    const stored = moved();
    const { layout, read } = setup(stored);
    expect(layout.getState()).toMatchObject({ layoutInitialised: true, floating: stored });
    layout.setArrangement('floating');
    layout.setAreaSize({ width: 1600, height: 900 });
    layout.setArrangement('compact');
    layout.setAreaSize({ width: 700, height: 500 });
    layout.setFloating(moved({ w: 700, h: 500 }));
    // While compact nothing is written; the layout in use changed, the stored one did not.
    expect(read()).toEqual(stored);
    layout.setFloating(stored);
    layout.setArrangement('floating');
    layout.setAreaSize({ width: 1000, height: 600 });
    expect(layout.getState().floating).toEqual(stored);
    expect(read()).toEqual(stored);
  });

  it('writes nothing while a panel is dragged, and the layout once the drag ends', () => {
    const { layout, read } = setup(defaultFloatingLayout({ w: 1600, h: 900 }, 420, 0.7));
    layout.setArrangement('floating');
    layout.setAreaSize({ width: 1600, height: 900 });
    layout.setInteracting(true);
    layout.setFloating(moved());
    expect(read()?.panels.results.dock).toBe('bottom');
    layout.setInteracting(false);
    expect(read()).toEqual(moved());
  });

  it('resets the fixed sizes and the floating panels to the defaults of the measured area, and stores them', () => {
    const { layout, read } = setup(moved());
    layout.setArrangement('floating');
    layout.setAreaSize({ width: 1600, height: 900 });
    layout.setLeftPanelWidth(600);
    layout.setSceneFraction(0.3);
    layout.setActivePanel('results');
    layout.setInteracting(true);
    layout.setAreaMeasurer(() => ({ width: 1400, height: 800 }));
    layout.resetWindowLayout();
    const state = layout.getState();
    expect(state).toMatchObject({ leftPanelWidth: 420, sceneFraction: 0.7, activePanel: null, interacting: false, resets: 1 });
    expect(state.floating).toEqual(defaultFloatingLayout({ w: 1400, h: 800 }, 420, 0.7));
    expect(read()).toEqual(state.floating);
  });

  it('resets from the window\'s size when the area was never measured, and stores only once shown outside compact mode', () => {
    const { layout, read } = setup();
    layout.setArrangement('compact');
    layout.resetWindowLayout();
    expect(layout.getState().floating).toEqual(defaultFloatingLayout({ w: 1600, h: 900 }, 420, 0.7));
    expect(read()).toBeNull();
    layout.setAreaSize({ width: 780, height: 500 });
    layout.setArrangement('fixed');
    expect(read()).toEqual(defaultFloatingLayout({ w: 1600, h: 900 }, 420, 0.7));
  });
});
