import { describe, expect, it } from 'vitest';
import { shortcutFor, type KeyPress } from './shortcuts';

const press = (key: string): KeyPress => ({
  key,
  ctrlKey: true,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  repeat: false,
  defaultPrevented: false,
});

describe('shortcuts while a dialog is open', () => {
  // [key, language, with the unsaved-changes question open, with the focus in a dialog's field]
  it.each([
    ['s', 'en', { question: true }, { kind: 'held' }],
    ['n', 'pt', { question: true }, { kind: 'held' }],
    ['z', 'en', { question: true }, { kind: 'held' }],
    ['x', 'en', { question: true }, { kind: 'none' }],
    // A field of the gear data or preferences dialog edits with its own keys...
    ['z', 'en', { dialogField: true }, { kind: 'none' }],
    ['a', 'pt', { dialogField: true }, { kind: 'none' }],
    // ...and the program's other shortcuts still act from it, as from anywhere else.
    ['s', 'en', { dialogField: true }, { kind: 'menuId', id: 'file.save' }],
    ['o', 'en', { dialogField: true }, { kind: 'menuId', id: 'file.open' }],
    ['g', 'pt', { dialogField: true }, { kind: 'menuId', id: 'tools.gear_profile' }],
    // Without either, nothing changes: undo and the table as ever.
    ['z', 'en', {}, { kind: 'undo' }],
    ['a', 'pt', {}, { kind: 'menuId', id: 'file.open' }],
  ] as const)('Ctrl+%s (%s) with %o: %o', (key, lang, where, decision) => {
    expect(shortcutFor(press(key), lang, true, where)).toEqual(decision);
  });

  it('holds nothing the program would not have taken anyway', () => {
    expect(shortcutFor(press('z'), 'en', false, { question: true })).toEqual({ kind: 'none' });
    expect(shortcutFor({ ...press('s'), shiftKey: true }, 'en', true, { question: true })).toEqual({ kind: 'none' });
  });
});
