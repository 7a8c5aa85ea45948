// The page language kept in the page storage, so every window of the program starts in it.

import { pageStorage, readStoredText, writeStoredText, type TextStorage } from './storage';
import { isLanguage, type Language } from './textDictionary';

export const languageStorageKey = 'lang';

/** The stored language, or null when the storage holds anything but exactly "pt" or "en". */
export function readStoredLanguage(storage: TextStorage | null = pageStorage()): Language | null {
  const value = readStoredText(storage, languageStorageKey);
  return isLanguage(value) ? value : null;
}

export function getLanguage(storage: TextStorage | null = pageStorage()): Language {
  return readStoredLanguage(storage) ?? 'pt';
}

/** Without page storage, or when the storage refuses, nothing is kept. */
export function storeLanguage(lang: Language, storage: TextStorage | null = pageStorage()): void {
  if (!isLanguage(lang)) return;
  writeStoredText(storage, languageStorageKey, lang);
}

/** The document's `lang` for the language shown: Brazilian Portuguese or English. */
export const documentLanguageTag = (lang: Language): string => (lang === 'en' ? 'en' : 'pt-BR');
