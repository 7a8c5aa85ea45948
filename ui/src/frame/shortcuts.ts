// The keyboard shortcuts of the two languages and the one decision a key press leads to.

import type { Language } from '../core/textDictionary';

type ShortcutTable = Readonly<Record<string, string>>;

const shared: ShortcutTable = {
  n: 'file.new',
  s: 'file.save',
  f: 'file.preferences',
  p: 'tools.add_planet',
  e: 'tools.add_speed',
  l: 'tools.add_planetary',
  r: 'tools.add_speed_ratio',
  d: 'tools.save_relations',
  g: 'tools.gear_profile',
};

export const shortcutTables: Readonly<Record<Language, ShortcutTable>> = {
  en: { ...shared, o: 'file.open', i: 'tools.add_coupling' },
  pt: { ...shared, a: 'file.open', m: 'tools.add_coupling' },
};

/** The parts of a key press the decision reads. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  repeat: boolean;
  defaultPrevented: boolean;
}

export type ShortcutDecision =
  | { kind: 'none' }
  /** The browser's own action of the key is suppressed; the id runs when it is enabled. */
  | { kind: 'menuId'; id: string }
  | { kind: 'undo' }
  /** The key is the program's, but nothing runs: the unsaved-changes question must be answered first. */
  | { kind: 'held' };

/** Where the key was pressed. */
export interface ShortcutContext {
  /** The editor's unsaved-changes question is open. */
  question?: boolean;
  /** The focus is in a text field or list of an in-page dialog (gear data, preferences). */
  dialogField?: boolean;
}

const none: ShortcutDecision = { kind: 'none' };

/** Keys a text field edits with (undo, redo, select all, copy, cut, paste): a dialog's field keeps them. */
const fieldEditingLetters = new Set(['z', 'y', 'a', 'c', 'x', 'v']);

/**
 * One decision per press, undo included: with undo and the table in separate listeners, the one
 * that ran first decided whether the other saw the press at all.
 */
export function shortcutFor(press: KeyPress, lang: Language, canUndo: boolean, where: ShortcutContext = {}): ShortcutDecision {
  const decision = programShortcut(press, lang, canUndo);
  if (decision.kind === 'none') return decision;
  if (where.question) return { kind: 'held' };
  if (where.dialogField && fieldEditingLetters.has(press.key.toLowerCase())) return none;
  return decision;
}

function programShortcut(press: KeyPress, lang: Language, canUndo: boolean): ShortcutDecision {
  if (press.defaultPrevented || !(press.ctrlKey || press.metaKey) || press.altKey || press.shiftKey) return none;
  const letter = press.key.toLowerCase();
  // Holding Ctrl+Z keeps undoing; with nothing to undo the key keeps its default.
  if (letter === 'z') return canUndo ? { kind: 'undo' } : none;
  if (press.repeat) return none;
  const id = shortcutTables[lang][letter];
  return id === undefined ? none : { kind: 'menuId', id };
}
