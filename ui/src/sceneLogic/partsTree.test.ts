import { describe, expect, it } from 'vitest';
import {
  buildPartsTree,
  expandedTree,
  pruneTreeState,
  toggleStageCollapsed,
  visibilityButton,
  type PartsTreeTexts,
} from './partsTree';
import { memberOpacity, pruneHiddenParts, sameParts, toggleHiddenPart } from './visibility';
import { basicStage, stage } from './testScene';

const texts: PartsTreeTexts = {
  root: 'Planetary system',
  planetary: 'Planetary',
  sun: 'Sun',
  planet: 'Planet',
  ring: 'Ring',
  carrier: 'Carrier',
  hide: 'Hide from rendering',
  show: 'Show in rendering',
};

describe('parts tree', () => {
  it('lists sun, planets, ring and carrier per stage, numbering planets only in longer chains', () => {
    const tree = buildPartsTree([basicStage(1), stage(3, null, [10, 12], 60)], new Set(), expandedTree(), texts);
    expect(tree.rootText).toBe('Planetary system');
    expect(tree.stages.map((s) => [s.key, s.text])).toEqual([
      ['stage-1', 'Planetary 1'],
      ['stage-3', 'Planetary 3'],
    ]);
    expect(tree.stages[0].members.map((m) => [m.key, m.text, m.last])).toEqual([
      ['sun-1', 'Sun', false],
      ['planet-1-1', 'Planet', false],
      ['ring-1', 'Ring', false],
      ['carrier-1', 'Carrier', true],
    ]);
    expect(tree.stages[1].members.map((m) => m.text)).toEqual(['Planet 1', 'Planet 2', 'Ring', 'Carrier']);
  });

  it('dims every member of a hidden stage while each member keeps its own key', () => {
    const hidden = new Set(['stage-1']);
    const tree = buildPartsTree([basicStage(1)], hidden, expandedTree(), texts);
    expect(tree.stages[0].hidden).toBe(true);
    expect(tree.stages[0].members.every((m) => m.hidden)).toBe(true);
    // Clicking the sun toggles "sun-1", which does not show it again while the stage is hidden.
    const after = toggleHiddenPart(hidden, tree.stages[0].members[0].key);
    expect([...after].sort()).toEqual(['stage-1', 'sun-1']);
    expect(memberOpacity(after, { kind: 'sun', stageId: 1 })).toBe(0);
    expect(visibilityButton(true, texts)).toEqual({ glyph: '–', label: 'Show in rendering' });
    expect(visibilityButton(false, texts)).toEqual({ glyph: '👁', label: 'Hide from rendering' });
  });

  it('collapses stages and forgets the ones that are gone', () => {
    const state = toggleStageCollapsed(toggleStageCollapsed(expandedTree(), 2), 5);
    expect(buildPartsTree([basicStage(2)], new Set(), state, texts).stages[0].collapsed).toBe(true);
    expect([...pruneTreeState(state, [2]).collapsedStages]).toEqual([2]);
    const kept = pruneTreeState(state, [2, 5]);
    expect(kept).toBe(state);
  });
});

describe('hidden parts', () => {
  it('drops the keys of a removed stage and keeps keys without a number', () => {
    const hidden = new Set(['stage-2', 'sun-2', 'planet-2-1', 'ring-1', 'planet-12-1', 'grid']);
    expect([...pruneHiddenParts(hidden, [1, 3, 12])].sort()).toEqual(['grid', 'planet-12-1', 'ring-1']);
  });

  it('compares sets by their members', () => {
    expect(sameParts(new Set(['a', 'b']), new Set(['b', 'a']))).toBe(true);
    expect(sameParts(new Set(['a']), new Set(['a', 'b']))).toBe(false);
    expect(toggleHiddenPart(toggleHiddenPart(new Set(), 'sun-1'), 'sun-1').size).toBe(0);
  });
});
