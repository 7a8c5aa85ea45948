import { afterEach, describe, expect, it } from 'vitest';
import { fakeShell, installShell, removeShell } from './fakeShell';
import { describeError, getShellInvoke, isDesktopShell } from './shellInvoke';

afterEach(removeShell);

describe('desktop or web mode', () => {
  it.each([
    ['no shell global', undefined, false],
    ['a null shell', null, false],
    ['a shell without invoke', {}, false],
    ['an invoke that is not a function', { invoke: 'yes' }, false],
    ['a text in place of the shell', 'shell', false],
    ['a shell with invoke', fakeShell(), true],
  ])('%s gives desktop mode %s', (_, shell, desktop) => {
    if (shell !== undefined) installShell(shell);
    expect(isDesktopShell()).toBe(desktop);
    expect(getShellInvoke() !== null).toBe(desktop);
  });

  it('a shell whose global throws when read counts as no shell', () => {
    const scope = {};
    Object.defineProperty(scope, '__GIRANDEL_SHELL__', {
      get() {
        throw new Error('denied');
      },
    });
    expect(getShellInvoke(scope)).toBeNull();
  });

  it('is looked up again at every use, so a shell that appears later is seen', () => {
    expect(isDesktopShell()).toBe(false);
    installShell(fakeShell());
    expect(isDesktopShell()).toBe(true);
    removeShell();
    expect(isDesktopShell()).toBe(false);
  });

  it('calls the shell as a method, passing name and arguments through', async () => {
    const shell = {
      seen: [] as unknown[],
      invoke(this: { seen: unknown[] }, name: string, args: unknown) {
        this.seen.push(name, args);
        return Promise.resolve('answer');
      },
    };
    installShell(shell);
    await expect(getShellInvoke()!('set_window_title', { title: 'x' })).resolves.toBe('answer');
    expect(shell.seen).toEqual(['set_window_title', { title: 'x' }]);
  });
});

describe('describeError', () => {
  const errorWithBlankMessage = Object.assign(new Error('  '), { details: ' from details ' });
  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  const throwingGetter = Object.defineProperty({}, 'message', {
    get() {
      throw new Error('boom');
    },
    enumerable: true,
  });

  it.each<[string, unknown, string | null]>([
    ['a text, trimmed', '  Main window not found \n', 'Main window not found'],
    ['a blank text', '   ', null],
    ['an error message, trimmed', new Error(' URL is empty. '), 'URL is empty.'],
    ['an object with a message', { message: 'bad' }, 'bad'],
    ['a blank message then details', { message: ' ', details: ' from details ' }, 'from details'],
    ['an error with a blank message then details', errorWithBlankMessage, 'from details'],
    ['an error field ahead of details', { error: 'first', details: 'second' }, 'first'],
    ['a cause that is an error', { cause: new Error('inner') }, 'inner'],
    ['a cause error with a blank message', { cause: new Error(''), code: 5 }, '{"cause":{},"code":5}'],
    ['fields that are not texts', { message: 42 }, '{"message":42}'],
    ['an empty object', {}, null],
    ['an error with no message and no fields', new Error(''), null],
    ['a cyclic object', cyclic, null],
    ['a getter that throws', throwingGetter, null],
    ['a number', 7, '7'],
    ['null', null, null],
    ['undefined', undefined, null],
  ])('%s', (_, value, text) => {
    expect(describeError(value)).toBe(text);
  });
});
