// The page theme, which the view's background follows.

export type PageTheme = 'dark' | 'light';

export function currentTheme(): PageTheme {
  const doc = (globalThis as { document?: { documentElement?: { getAttribute(name: string): string | null } } })
    .document;
  return doc?.documentElement?.getAttribute('data-theme') === 'dark' ? 'dark' : 'light';
}
