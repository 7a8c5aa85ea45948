import { useEffect } from 'react';
import { documentLanguageTag } from '../../core/language';
import { useEditorSelector } from './editorContext';

/** Keeps the page's `lang` on the language shown, so that screen readers speak it in the right voice. */
export function DocumentLanguage() {
  const lang = useEditorSelector((s) => s.lang);
  useEffect(() => {
    document.documentElement.lang = documentLanguageTag(lang);
  }, [lang]);
  return null;
}
