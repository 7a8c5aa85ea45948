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
