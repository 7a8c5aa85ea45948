// The title of the main window: the project's file name and the program's name.

import { textDictionary, type Language } from '../core/textDictionary';
import { fileNameFromPath } from '../core/fileNames';

export function windowTitle(filePath: string | null, lang: Language): string {
  const name = filePath ? fileNameFromPath(filePath) : lang === 'en' ? 'Untitled' : 'Sem título';
  return `${name} - ${textDictionary[lang].appTitle}`;
}
