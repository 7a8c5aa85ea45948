import { describe, expect, it } from 'vitest';
import { windowTitle } from './windowTitle';

describe('the window title', () => {
  it.each([
    ['C:\\projetos\\caixa.girx', 'pt', 'caixa.girx - Girandel'],
    ['/home/ana/trens/duplo.girx', 'en', 'duplo.girx - Girandel'],
    [null, 'en', 'Untitled - Girandel'],
    [null, 'pt', 'Sem título - Girandel'],
  ] as const)('reads %s in %s as %s', (path, lang, expected) => {
    expect(windowTitle(path, lang)).toBe(expected);
  });
});
