// The export's own message, in the page's two languages.

import type { Language } from '../core/textDictionary';

export type ExportLanguage = Language;

const nothingExported: Readonly<Record<ExportLanguage, string>> = Object.freeze({
  en: 'Nothing was exported: there are no parts with geometry to export.',
  pt: 'Nada foi exportado: não há peças com geometria para exportar.',
});

/** Portuguese unless English is asked for, as the page itself defaults. */
export function nothingExportedText(language?: ExportLanguage | string | null): string {
  return language === 'en' ? nothingExported.en : nothingExported.pt;
}

const notJoined: Readonly<Record<ExportLanguage, string>> = Object.freeze({
  en: 'These bodies could not be joined into one solid each and were written as their pieces side by side: ',
  pt: 'Estes corpos não puderam ser unidos num único sólido cada e foram gravados com as suas peças lado a lado: ',
});

/** Names the bodies of an archive that are not single solids. */
export function bodiesNotJoinedText(names: readonly string[], language?: ExportLanguage | string | null): string {
  return `${language === 'en' ? notJoined.en : notJoined.pt}${names.join(', ')}.`;
}
