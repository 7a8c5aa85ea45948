import { useEffect } from 'react';
import type { Language } from '../../core/textDictionary';
import { setWindowTitle } from '../../bridge/nativeCommands';
import { isDesktopShell } from '../../bridge/shellInvoke';
import { windowTitle } from '../windowTitle';

/** The page's title, and on the desktop the native window's, follow the project's file and the language. */
export function useWindowTitle(filePath: string | null, lang: Language): void {
  useEffect(() => {
    const title = windowTitle(filePath, lang);
    document.title = title;
    // A failed call is logged by the wrapper; the page title stands either way.
    if (isDesktopShell()) void setWindowTitle(title);
  }, [filePath, lang]);
}
