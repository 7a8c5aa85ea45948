import { describe, expect, it } from 'vitest';
import {
  clampBoxOffset,
  clampInputDrawerX,
  clampLeftPanelWidth,
  fitSceneFraction,
  inputDrawerClosedX,
  inputDrawerSettlesOpen,
  inputDrawerWidth,
  leftPanelWidthBounds,
  resultsDrawerBodyHeight,
  resultsDrawerSettlesOpen,
  rightColumnRows,
  sceneFractionAfterDrag,
  stageCountOfSpeeds,
  type ResultsMeasure,
} from './panelLayout';

describe('fixed layout splitters', () => {
  it.each([
    [1000, 300, 668],
    [2000, 300, 760],
    [500, 300, 300],
    [Number.NaN, 300, 760],
  ])('an editor root %d px wide allows left widths %d to %d', (root, min, max) => {
    expect(leftPanelWidthBounds(root)).toEqual({ min, max });
  });

  it.each([
    [420.4, 1000, 420],
    [100, 1000, 300],
    [900, 1000, 668],
    [900, 2000, 760],
    [Number.NaN, 2000, 420],
  ])('a width of %d in a %d px root is set to %d', (width, root, expected) => {
    expect(clampLeftPanelWidth(width, root)).toBe(expected);
  });

  it.each([
    [0.7, -1000, 500, 0.2],
    [0.7, 1000, 500, 0.85],
    [0.5, 50, 500, 0.6],
    [0.5, 5, 0, 0.85],
  ])('the scene fraction %d moved by %d px in a %d px column becomes %d', (start, dy, h, expected) => {
    expect(sceneFractionAfterDrag(start, dy, h)).toBeCloseTo(expected, 10);
  });

  it('gives the scene its rounded percentage of the column', () => {
    expect(rightColumnRows(0.7)).toBe('70% 10px minmax(0, 1fr)');
    expect(rightColumnRows(0.4567)).toBe('46% 10px minmax(0, 1fr)');
  });
});

describe('fitting the scene fraction to the results', () => {
  const measure = (over: Partial<ResultsMeasure> = {}): ResultsMeasure => ({
    stageCount: 2,
    groupHeights: [60, 70, 80],
    topBlockHeight: 50,
    contentTop: 40,
    columnHeight: 1000,
    ...over,
  });

  it('counts the stages of the speeds by the digits after the member letter', () => {
    expect(stageCountOfSpeeds(['omega_s1', 'omega_p1_1', 'omega_a2', 'omega_b1', 'omega_b12', 'other3'])).toBe(3);
  });

  it('fits the first two groups of a two-stage result and remembers it', () => {
    // needed = 50 + 130 + 12 + 8 = 200; total = 40 + 200 + 16 = 256; (1000 - 10 - 256) / 1000
    expect(fitSceneFraction({ sceneFraction: 0.7, fittedGroupCount: null }, measure())).toEqual({ sceneFraction: 0.734, fittedGroupCount: 2 });
  });

  it('leaves a user-set splitter alone while the number of groups stays, and fits again when it changes', () => {
    const user = { sceneFraction: 0.5, fittedGroupCount: 2 };
    expect(fitSceneFraction(user, measure())).toBe(user);
    expect(fitSceneFraction(user, measure({ stageCount: 1 }))).toEqual({ sceneFraction: 0.816, fittedGroupCount: 1 });
  });

  it('forgets the fit without a result, so the next result fits again', () => {
    expect(fitSceneFraction({ sceneFraction: 0.5, fittedGroupCount: 2 }, null)).toEqual({ sceneFraction: 0.5, fittedGroupCount: null });
  });

  it.each([
    ['a tall results block', measure({ topBlockHeight: 2000 }), 0.2],
    ['a tiny results block', measure({ topBlockHeight: 0, groupHeights: [1, 1], contentTop: 0 }), 0.85],
  ])('keeps the fraction within its bounds for %s', (_, m, expected) => {
    expect(fitSceneFraction({ sceneFraction: 0.7, fittedGroupCount: null }, m).sceneFraction).toBe(expected);
  });

  it('keeps the current fraction when the fit differs by less than 0.002', () => {
    expect(fitSceneFraction({ sceneFraction: 0.7345, fittedGroupCount: null }, measure()).sceneFraction).toBe(0.7345);
  });
});

describe('compact drawers', () => {
  it.each([
    [800, 420],
    [400, 368],
    [200, 280],
  ])('the input drawer in a %d px window is %d px wide', (inner, width) => {
    expect(inputDrawerWidth(inner)).toBe(width);
  });

  it('keeps the input drawer between closed (handle showing) and open, and settles it by the half way', () => {
    expect(inputDrawerClosedX(368)).toBe(-346);
    expect(clampInputDrawerX(-1000, 368)).toBe(-346);
    expect(clampInputDrawerX(30, 368)).toBe(0);
    expect(inputDrawerSettlesOpen(-172, 368)).toBe(true);
    expect(inputDrawerSettlesOpen(-174, 368)).toBe(false);
  });

  it.each([
    [600, 330],
    [300, 220],
    [1000, 420],
  ])('the results drawer body in a %d px high window is %d px', (inner, body) => {
    expect(resultsDrawerBodyHeight(inner)).toBe(body);
  });

  it('settles the results drawer open when let go less than half way down', () => {
    expect(resultsDrawerSettlesOpen(164, 330)).toBe(true);
    expect(resultsDrawerSettlesOpen(165, 330)).toBe(false);
  });
});

describe('boxes over the scene', () => {
  // A 200 px wide box anchored 10 px from the top right of a 600 x 400 panel, header 30 px high.
  const header = { left: 390, top: 10, width: 200, height: 30 };
  const panel = { width: 600, height: 400 };

  it.each([
    ['inside', { x: -100, y: 50 }, { x: -100, y: 50 }],
    ['past the left edge', { x: -5000, y: 0 }, { x: -390, y: 0 }],
    ['past the right edge', { x: 80, y: 0 }, { x: 10, y: 0 }],
    ['above the top', { x: 0, y: -90 }, { x: 0, y: -10 }],
    ['below the bottom, header just inside', { x: 0, y: 9000 }, { x: 0, y: 360 }],
  ])('keeps the header inside when dragged %s', (_, offset, expected) => {
    expect(clampBoxOffset(offset, header, panel)).toEqual(expected);
  });

  it('keeps the header\'s top left corner inside a panel smaller than the header', () => {
    expect(clampBoxOffset({ x: 50, y: 50 }, { left: 10, top: 10, width: 300, height: 30 }, { width: 100, height: 20 })).toEqual({ x: -10, y: -10 });
  });
});
