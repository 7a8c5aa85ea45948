import { describe, expect, it } from 'vitest';
import { shortcutFor, type KeyPress } from './shortcuts';

const press = (key: string, over: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: true,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  repeat: false,
  defaultPrevented: false,
  ...over,
});

describe('keyboard shortcuts', () => {
  it.each([
    ['n', 'file.new', 'file.new'],
    ['o', 'file.open', null],
    ['a', null, 'file.open'],
    ['s', 'file.save', 'file.save'],
    ['f', 'file.preferences', 'file.preferences'],
    ['p', 'tools.add_planet', 'tools.add_planet'],
    ['e', 'tools.add_speed', 'tools.add_speed'],
    ['l', 'tools.add_planetary', 'tools.add_planetary'],
    ['i', 'tools.add_coupling', null],
    ['m', null, 'tools.add_coupling'],
    ['r', 'tools.add_speed_ratio', 'tools.add_speed_ratio'],
    ['d', 'tools.save_relations', 'tools.save_relations'],
    ['g', 'tools.gear_profile', 'tools.gear_profile'],
    ['x', null, null],
  ])('Ctrl+%s: %s in English, %s in Portuguese', (key, en, pt) => {
    const decision = (id: string | null) => (id === null ? { kind: 'none' } : { kind: 'menuId', id });
    expect(shortcutFor(press(key), 'en', true)).toEqual(decision(en));
    expect(shortcutFor(press(key), 'pt', true)).toEqual(decision(pt));
    expect(shortcutFor(press(key.toUpperCase(), { ctrlKey: false, metaKey: true }), 'en', true)).toEqual(decision(en));
  });

  it.each([
    ['without Ctrl or Cmd', press('s', { ctrlKey: false })],
    ['with Alt', press('s', { altKey: true })],
    ['with Shift', press('s', { shiftKey: true })],
    ['on auto-repeat', press('s', { repeat: true })],
    ['when another listener took it', press('s', { defaultPrevented: true })],
  ])('ignores a press %s', (_what, p) => {
    expect(shortcutFor(p, 'en', true)).toEqual({ kind: 'none' });
  });

  it('undoes on Ctrl+Z in both languages, also on auto-repeat, and only when undo is possible', () => {
    for (const lang of ['en', 'pt'] as const) {
      expect(shortcutFor(press('z'), lang, true)).toEqual({ kind: 'undo' });
      expect(shortcutFor(press('Z', { repeat: true }), lang, true)).toEqual({ kind: 'undo' });
      expect(shortcutFor(press('z'), lang, false)).toEqual({ kind: 'none' });
      expect(shortcutFor(press('z', { shiftKey: true }), lang, true)).toEqual({ kind: 'none' });
    }
  });
});
