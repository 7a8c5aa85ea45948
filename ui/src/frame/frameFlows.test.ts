import { describe, expect, it, vi } from 'vitest';
import type { MainEditorHandle } from '../editor/mainEditorHandle';
import { applyFirstStartSeparator, askStageAndAddPlanet, exitApp, once, openLaunchFile, showUserGuide, type FlowSeams } from './frameFlows';
import { readStageAnswer, stageQuestionText } from './stageQuestion';
import { createStageListSync, stageListArgs } from './nativeMenuSync';
import { initialEditorFacts } from './frameActions';

function seams(over: Partial<FlowSeams> = {}): FlowSeams & { log: string[] } {
  const log: string[] = [];
  return {
    log,
    desktop: true,
    lang: () => 'en',
    alert: (text) => log.push(`alert ${text}`),
    prompt: () => null,
    quitApp: async () => {
      log.push('quit');
    },
    closeWindow: () => log.push('close'),
    openUserGuide: async (lang) => {
      log.push(`guide ${lang}`);
      return true;
    },
    openInNewContext: (url) => {
      log.push(`open ${url}`);
      return true;
    },
    takeLaunchOpenFile: async () => null,
    getInstallerSelectedLanguage: async () => null,
    ...over,
  };
}

function handle(over: Partial<MainEditorHandle> = {}): MainEditorHandle & { added: number[] } {
  const added: number[] = [];
  return {
    added,
    getStageIds: () => [1, 2, 3],
    canAddPlanetToStage: (id: number) => id !== 2,
    addPlanetToStage: (id: number) => added.push(id),
    confirmAppCloseIfNeeded: async () => true,
    ...over,
  } as MainEditorHandle & { added: number[] };
}

describe('the stage question', () => {
  it('lists the eligible stages in the page language', () => {
    expect(stageQuestionText([1, 3], 'en')).toBe('Select the stage to add a planet:\nStage 1, Stage 3\n\nEnter the stage number:');
    expect(stageQuestionText([1, 3], 'pt')).toBe('Selecione a planetária para adicionar um planeta:\nPlanetária 1, Planetária 3\n\nDigite o número da planetária:');
  });

  it.each([
    [' 3 ', { kind: 'stage', stageId: 3 }],
    ['3.0', { kind: 'stage', stageId: 3 }],
    ['2', { kind: 'invalid' }],
    ['three', { kind: 'invalid' }],
    ['', { kind: 'invalid' }],
    [null, { kind: 'cancelled' }],
  ])('reads %o as %o', (answer, read) => {
    expect(readStageAnswer(answer, [1, 3])).toEqual(read);
  });

  it('asks with the first eligible stage proposed and adds to the answer; a wrong answer alerts and adds nothing', () => {
    const h = handle();
    const prompt = vi.fn(() => '3');
    askStageAndAddPlanet(h, seams({ prompt }));
    expect(prompt).toHaveBeenCalledWith(stageQuestionText([1, 3], 'en'), '1');
    expect(h.added).toEqual([3]);
    const s = seams({ prompt: () => '2' });
    askStageAndAddPlanet(h, s);
    expect(h.added).toEqual([3]);
    expect(s.log).toEqual(['alert Invalid stage. Please select one of the listed stages.']);
  });

  it('adds at once to the only eligible stage and does nothing with none', () => {
    const prompt = vi.fn(() => '1');
    const one = handle({ canAddPlanetToStage: (id: number) => id === 2 });
    askStageAndAddPlanet(one, seams({ prompt }));
    expect(one.added).toEqual([2]);
    const none = handle({ canAddPlanetToStage: () => false });
    askStageAndAddPlanet(none, seams({ prompt }));
    expect(none.added).toEqual([]);
    expect(prompt).not.toHaveBeenCalled();
  });
});

describe('exit', () => {
  it('ends the program only when the question allows it, and closes the window when quit_app fails', async () => {
    const refused = seams();
    await exitApp(handle({ confirmAppCloseIfNeeded: async () => false }), refused);
    expect(refused.log).toEqual([]);
    const allowed = seams();
    await exitApp(handle(), allowed);
    expect(allowed.log).toEqual(['quit']);
    const failing = seams({ quitApp: async () => Promise.reject(new Error('gone')) });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await exitApp(handle(), failing);
    expect(failing.log).toEqual(['close']);
    const web = seams({ desktop: false });
    await exitApp(handle(), web);
    expect(web.log).toEqual(['close']);
  });
});

describe('the user guide', () => {
  it('opens through the desktop program, or the page language copy in web mode, and alerts when it cannot', async () => {
    const desktop = seams({ lang: () => 'pt' });
    await showUserGuide(desktop, (f) => `u/${f}`);
    expect(desktop.log).toEqual(['guide pt']);
    const refused = seams({ openUserGuide: async () => false });
    await showUserGuide(refused, (f) => `u/${f}`);
    expect(refused.log).toEqual(["alert Unable to open the user's guide."]);
    const web = seams({ desktop: false });
    await showUserGuide(web, (f) => `u/${f}`);
    expect(web.log).toEqual(["open u/Girandel User's Guide.pdf"]);
    const noWindow = seams({ desktop: false, lang: () => 'pt', openInNewContext: () => false });
    await showUserGuide(noWindow, (f) => f);
    expect(noWindow.log).toEqual(['alert Não foi possível abrir o guia do usuário.']);
  });
});

describe('start-up steps', () => {
  it('opens the launch file with its path once, however often the step is asked for', async () => {
    const opened: unknown[] = [];
    const h = handle({ openProjectFromRawText: async (content, path) => opened.push([content, path]) > 0 });
    const step = once(() => openLaunchFile(h, seams({ takeLaunchOpenFile: async () => ({ path: '/x/a.girx', content: '{}' }) })));
    await Promise.all([step(), step()]);
    await step();
    expect(opened).toEqual([['{}', '/x/a.girx']]);
  });

  it.each([
    ['pt', false, { decimalSeparator: ',' }],
    ['en', false, { decimalSeparator: '.' }],
    [null, false, null],
    ['pt', true, null],
  ] as const)('installer language %s with stored preferences %s applies %o', async (installer, stored, patch) => {
    const applied: unknown[] = [];
    await applyFirstStartSeparator(handle({ applyPreferences: (p) => applied.push(p) }), seams({ getInstallerSelectedLanguage: async () => installer }), stored);
    expect(applied).toEqual(patch ? [patch] : []);
  });
});

describe('the native stage list', () => {
  it('lists the stages that may take a planet, an empty list standing for stage 1', () => {
    const f = { ...initialEditorFacts, stageIds: [1, 2, 3], addPlanetAllowed: { 2: false } };
    expect(stageListArgs(f)).toEqual({ stageIds: [1, 2, 3], canAddPlanet: true, canAddPlanetary: true, addPlanetEnabledStageIds: [1, 3] });
    expect(stageListArgs({ ...initialEditorFacts, stageIds: [] }).stageIds).toEqual([1]);
  });

  it('sends only a changed text, and again after a failed send', async () => {
    const sent: string[] = [];
    let fail = false;
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const sync = createStageListSync(async (args) => {
      if (fail) throw new Error('no menu');
      sent.push(args.stageIds.join());
    });
    const one = { ...initialEditorFacts };
    const two = { ...initialEditorFacts, stageIds: [1, 2] };
    await sync(one);
    await sync({ ...one, canUndo: true });
    await sync(two);
    await sync(one);
    expect(sent).toEqual(['1', '1,2', '1']);
    fail = true;
    await sync(two);
    fail = false;
    await sync(two);
    expect(sent).toEqual(['1', '1,2', '1', '1,2']);
  });
});
