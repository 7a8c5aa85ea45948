// The names a project file gives: its own name and the base name of its exports, in the page's two
// languages.

import type { Language } from './textDictionary';

/** The part after the last slash or backslash, trimmed; a blank text comes back as it was. */
export function fileNameFromPath(path: string): string {
  const trimmed = path.trim();
  if (trimmed === '') return path;
  const last = trimmed.split(/[\\/]/).pop() ?? '';
  return last === '' ? trimmed : last;
}

/** Cut before the last dot, unless that dot starts the name. */
export function stripFileExtension(name: string): string {
  const trimmed = name.trim();
  if (trimmed === '') return '';
  const dot = trimmed.lastIndexOf('.');
  return dot > 0 ? trimmed.slice(0, dot) : trimmed;
}

/** The project file's name without its extension, else "Untitled" / "Sem Título": the name of its exports. */
export function projectBaseName(filePath: string | null, lang: Language): string {
  const base = filePath ? stripFileExtension(fileNameFromPath(filePath)) : '';
  return base !== '' ? base : lang === 'en' ? 'Untitled' : 'Sem Título';
}
