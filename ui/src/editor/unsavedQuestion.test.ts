import { describe, expect, it, vi } from 'vitest';
import { confirmUnsavedChanges, createUnsavedQuestion, unsavedProjectName, type UnsavedChangesChoice } from './unsavedQuestion';

describe('the in-page question', () => {
  it('asks one question at a time, answers a second one "cancel" at once, and "cancel" when the editor goes', async () => {
    const question = createUnsavedQuestion();
    const seen: (string | null)[] = [];
    question.subscribe(() => seen.push(question.pending()?.projectName ?? null));
    const first = question.ask('gears.girx');
    await expect(question.ask('other')).resolves.toBe('cancel');
    expect(question.pending()).toEqual({ projectName: 'gears.girx' });
    question.answer('dont_save');
    question.answer('save');
    await expect(first).resolves.toBe('dont_save');
    const last = question.ask('Untitled');
    question.dispose();
    await expect(last).resolves.toBe('cancel');
    expect(seen).toEqual(['gears.girx', null, 'Untitled', null]);
  });
});

describe('confirming before the project is replaced', () => {
  const run = (over: Partial<Parameters<typeof confirmUnsavedChanges>[0]> & { inPage?: UnsavedChangesChoice }) => {
    const askInPage = vi.fn(async () => over.inPage ?? 'cancel');
    const save = vi.fn(async () => true);
    const result = confirmUnsavedChanges({ unsaved: true, projectName: 'p', lang: 'en', askNative: null, askInPage, save, ...over });
    return { result, askInPage, save };
  };

  it.each([
    ['nothing unsaved: no question', { unsaved: false, inPage: 'cancel' as const }, true, 0, 0],
    ['cancel keeps the project', { inPage: 'cancel' as const }, false, 1, 0],
    ["don't save lets it go", { inPage: 'dont_save' as const }, true, 1, 0],
    ['save saves first', { inPage: 'save' as const }, true, 1, 1],
    ['a failed save keeps it', { inPage: 'save' as const, save: async () => false }, false, 1, 0],
    ['the native answer is taken', { askNative: async (): Promise<UnsavedChangesChoice | null> => 'dont_save' }, true, 0, 0],
    ['no native answer: the page asks', { askNative: async (): Promise<UnsavedChangesChoice | null> => null, inPage: 'save' as const }, true, 1, 1],
  ])('%s', async (_name, over, expected, inPageCalls, saveCalls) => {
    const { result, askInPage, save } = run(over);
    await expect(result).resolves.toBe(expected);
    expect(askInPage).toHaveBeenCalledTimes(inPageCalls);
    if (!('save' in over)) expect(save).toHaveBeenCalledTimes(saveCalls);
  });

  it('names the project after its file, else untitled in the language', () => {
    expect([unsavedProjectName('/home/ana/gears.girx', 'en'), unsavedProjectName('C:\\obra\\trem.girx', 'pt'), unsavedProjectName(null, 'en'), unsavedProjectName(null, 'pt')])
      .toEqual(['gears.girx', 'trem.girx', 'Untitled', 'Sem Título']);
  });
});
