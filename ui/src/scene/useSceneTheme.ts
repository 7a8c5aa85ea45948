// The page theme, followed while the scene lives through the root element's data-theme attribute.
import { useEffect, useState } from 'react';
import { currentTheme, type PageTheme } from '../sceneLogic/theme';

export const sceneBackground = (theme: PageTheme): string => (theme === 'dark' ? '#42414d' : '#f9f9fb');

export function useSceneTheme(): PageTheme {
  const [theme, setTheme] = useState<PageTheme>(() => currentTheme());
  useEffect(() => {
    if (typeof document === 'undefined' || typeof MutationObserver === 'undefined') return;
    const observer = new MutationObserver(() => setTheme(currentTheme()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    setTheme(currentTheme());
    return () => observer.disconnect();
  }, []);
  return theme;
}
