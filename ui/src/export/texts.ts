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

const separate: Readonly<Record<ExportLanguage, string>> = Object.freeze({
  en: 'These bodies are made of separate solids that do not touch: ',
  pt: 'Estes corpos são feitos de sólidos separados que não se tocam: ',
});

const solids: Readonly<Record<ExportLanguage, string>> = Object.freeze({ en: 'solids', pt: 'sólidos' });

/**
 * Names the bodies of an archive that are not single solids: those left as their pieces, and those
 * of several solids with how many. Empty when every body is one solid.
 */
export function bodyFlawsText(
  flaws: { unjoined: readonly { name: string }[]; separate: readonly { name: string; shells: number }[] },
  language?: ExportLanguage | string | null,
): string {
  const lang: ExportLanguage = language === 'en' ? 'en' : 'pt';
  const lines: string[] = [];
  if (flaws.unjoined.length > 0) lines.push(`${notJoined[lang]}${flaws.unjoined.map((u) => u.name).join(', ')}.`);
  if (flaws.separate.length > 0) {
    lines.push(`${separate[lang]}${flaws.separate.map((s) => `${s.name} (${s.shells} ${solids[lang]})`).join(', ')}.`);
  }
  return lines.join('\n');
}
