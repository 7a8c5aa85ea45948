import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeShell, installShell, removeShell } from './fakeShell';
import * as commands from './nativeCommands';

let logged: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  logged = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  removeShell();
  vi.restoreAllMocks();
});

const fileRecord = { path: '/home/ana/trem.girx', content: '{"stages":[]}' };
const encoders = [
  { id: 'msvc', label: 'Microsoft Video 1 - Low Resolution (MSVC)' },
  { id: 'x264vfw', label: 'x264vfw - H.264/MPEG-4 AVC codec (x264)', extra: 1 },
];

interface WrapperCase {
  wrapper: string;
  run: () => Promise<unknown>;
  command: string;
  /** The argument object sent; undefined for a command that takes none. */
  args: Record<string, unknown> | undefined;
  /** Answers of the native side and what the wrapper makes of them. */
  answers: [unknown, unknown][];
  noShell: unknown;
  /** What a failed call gives, or 'rejects'. */
  failure: unknown;
}

const trueOnly: [unknown, unknown][] = [
  [true, true],
  [false, false],
  ['true', false],
  [1, false],
  [null, false],
];
const pathOrNull: [unknown, unknown][] = [
  ['/tmp/a.txt', '/tmp/a.txt'],
  ['', null],
  [null, null],
  [42, null],
];
const fileOrNull: [unknown, unknown][] = [
  [fileRecord, fileRecord],
  [{ path: 'a', content: 3 }, null],
  [{ path: 'a' }, null],
  ['a', null],
  [null, null],
];

const cases: WrapperCase[] = [
  {
    wrapper: 'saveTextFileDialog',
    run: () => commands.saveTextFileDialog('Sem título.girx', 'text'),
    command: 'save_text_file_dialog',
    args: { fileName: 'Sem título.girx', content: 'text' },
    answers: pathOrNull,
    noShell: null,
    failure: null,
  },
  {
    wrapper: 'saveTextFileToPath',
    run: () => commands.saveTextFileToPath('/tmp/a.girx', ''),
    command: 'save_text_file_to_path',
    args: { path: '/tmp/a.girx', content: '' },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'openTextFileDialog',
    run: () => commands.openTextFileDialog(),
    command: 'open_text_file_dialog',
    args: undefined,
    answers: fileOrNull,
    noShell: null,
    // A file chosen but not read is not a cancel: the editor tells the user.
    failure: 'unreadable',
  },
  {
    wrapper: 'takeLaunchOpenFile',
    run: () => commands.takeLaunchOpenFile(),
    command: 'take_launch_open_file',
    args: undefined,
    answers: fileOrNull,
    noShell: null,
    failure: null,
  },
  {
    wrapper: 'pickBinaryFileSavePathDialog with a filter',
    run: () => commands.pickBinaryFileSavePathDialog('x.zip', { filterName: 'Arquivo ZIP', filterExtensions: ['zip'] }),
    command: 'pick_binary_file_save_path_dialog',
    args: { fileName: 'x.zip', filterName: 'Arquivo ZIP', filterExtensions: ['zip'] },
    answers: pathOrNull,
    noShell: null,
    failure: null,
  },
  {
    wrapper: 'pickBinaryFileSavePathDialog without a filter',
    run: () => commands.pickBinaryFileSavePathDialog('x.avi'),
    command: 'pick_binary_file_save_path_dialog',
    args: { fileName: 'x.avi' },
    answers: [['/v/x.avi', '/v/x.avi']],
    noShell: null,
    failure: null,
  },
  {
    // The bridge carries a Uint8Array apart from the JSON text: it must reach the shell as one.
    wrapper: 'saveBinaryFileToPath with a Uint8Array',
    run: () => commands.saveBinaryFileToPath('/tmp/a.zip', new Uint8Array([0, 80, 255])),
    command: 'save_binary_file_to_path',
    args: { path: '/tmp/a.zip', bytes: new Uint8Array([0, 80, 255]) },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    // A list stays a list, so the native side still refuses one holding a number past 255.
    wrapper: 'saveBinaryFileToPath with a list of numbers',
    run: () => commands.saveBinaryFileToPath('/tmp/a.zip', [0, 80, 256]),
    command: 'save_binary_file_to_path',
    args: { path: '/tmp/a.zip', bytes: [0, 80, 256] },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'startAviEncodingSession',
    run: () => commands.startAviEncodingSession('/v/a.avi', 1.2, 719.5, 0.4, 'msvc'),
    command: 'start_avi_encoding_session',
    args: { outputPath: '/v/a.avi', width: 2, height: 720, fps: 1, encoder: 'msvc' },
    answers: [
      [7, 7],
      [0, 0],
      [-3, 0],
      [Infinity, 0],
      ['7', 0],
      [null, 0],
    ],
    noShell: 0,
    failure: 'rejects',
  },
  {
    wrapper: 'appendAviEncodingFrame',
    run: () => commands.appendAviEncodingFrame(7, '/9j/4AAQ'),
    command: 'append_avi_encoding_frame',
    args: { sessionId: 7, frameJpegBase64: '/9j/4AAQ' },
    answers: trueOnly,
    noShell: false,
    failure: 'rejects',
  },
  {
    wrapper: 'finishAviEncodingSession with a duration',
    run: () => commands.finishAviEncodingSession(7, 0.2),
    command: 'finish_avi_encoding_session',
    args: { sessionId: 7, playbackDurationMs: 1 },
    answers: trueOnly,
    noShell: false,
    failure: 'rejects',
  },
  {
    wrapper: 'finishAviEncodingSession with a duration that is not a number',
    run: () => commands.finishAviEncodingSession(7, Number.NaN),
    command: 'finish_avi_encoding_session',
    args: { sessionId: 7 },
    answers: [[true, true]],
    noShell: false,
    failure: 'rejects',
  },
  {
    wrapper: 'abortAviEncodingSession',
    run: () => commands.abortAviEncodingSession(7),
    command: 'abort_avi_encoding_session',
    args: { sessionId: 7 },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'startWebmEncodingSession',
    run: () => commands.startWebmEncodingSession('/v/a.webm', 1279.6, 1.4, 30, 'high'),
    command: 'start_webm_encoding_session',
    args: { outputPath: '/v/a.webm', width: 1280, height: 2, fps: 30, quality: 'high' },
    answers: [
      [3, 3],
      [0, 0],
      [Number.NaN, 0],
      [true, 0],
    ],
    noShell: 0,
    failure: 'rejects',
  },
  {
    wrapper: 'appendWebmEncodingFrame',
    run: () => commands.appendWebmEncodingFrame(3, 'iVBORw0K'),
    command: 'append_webm_encoding_frame',
    args: { sessionId: 3, frameJpegBase64: 'iVBORw0K' },
    answers: trueOnly,
    noShell: false,
    failure: 'rejects',
  },
  {
    wrapper: 'finishWebmEncodingSession',
    run: () => commands.finishWebmEncodingSession(3, 5000),
    command: 'finish_webm_encoding_session',
    args: { sessionId: 3, playbackDurationMs: 5000 },
    answers: trueOnly,
    noShell: false,
    failure: 'rejects',
  },
  {
    wrapper: 'abortWebmEncodingSession',
    run: () => commands.abortWebmEncodingSession(3),
    command: 'abort_webm_encoding_session',
    args: { sessionId: 3 },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'getInstalledVideoAviEncoders',
    run: () => commands.getInstalledVideoAviEncoders(),
    command: 'get_installed_video_avi_encoders',
    args: undefined,
    answers: [
      [encoders, encoders],
      [[{ id: 'msvc', label: '   ' }, { id: 'h264', label: 'other' }, null, 'msvc', { id: 'x264vfw' }], []],
      [{ id: 'msvc', label: 'not a list' }, []],
      [null, []],
    ],
    noShell: [],
    failure: [],
  },
  {
    wrapper: 'configureVideoAviEncoder',
    run: () => commands.configureVideoAviEncoder('x264vfw'),
    command: 'configure_video_avi_encoder',
    args: { encoder: 'x264vfw' },
    answers: trueOnly,
    noShell: false,
    failure: 'rejects',
  },
  {
    wrapper: 'setWindowTitle',
    run: () => commands.setWindowTitle(''),
    command: 'set_window_title',
    args: { title: '' },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'getAppVersion',
    run: () => commands.getAppVersion(),
    command: 'get_app_version',
    args: undefined,
    answers: [
      ['1.2.4', '1.2.4'],
      ['', null],
      [124, null],
    ],
    noShell: null,
    failure: null,
  },
  {
    wrapper: 'showUnsavedChangesDialog',
    run: () => commands.showUnsavedChangesDialog('Sem Título', 'en'),
    command: 'show_unsaved_changes_dialog',
    args: { projectName: 'Sem Título', lang: 'en' },
    answers: [
      ['save', 'save'],
      ['dont_save', 'dont_save'],
      ['cancel', 'cancel'],
      ['Save', null],
      ['dont-save', null],
      [true, null],
    ],
    noShell: null,
    failure: null,
  },
  {
    wrapper: 'getInstallerSelectedLanguage',
    run: () => commands.getInstallerSelectedLanguage(),
    command: 'get_installer_selected_language',
    args: undefined,
    answers: [
      ['pt', 'pt'],
      ['en', 'en'],
      ['EN', null],
      ['pt-BR', null],
      [null, null],
    ],
    noShell: null,
    failure: null,
  },
  {
    wrapper: 'openAuxWindow',
    run: () => commands.openAuxWindow('preferences', 'pt', 'scope-1'),
    command: 'open_aux_window',
    args: { kind: 'preferences', lang: 'pt', busScope: 'scope-1' },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'openUserGuide',
    run: () => commands.openUserGuide('en'),
    command: 'open_user_guide',
    args: { lang: 'en' },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'closeCurrentWindow',
    run: () => commands.closeCurrentWindow(),
    command: 'close_current_window',
    args: undefined,
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'resizeCurrentWindow',
    run: () => commands.resizeCurrentWindow(100.4, 50),
    command: 'resize_current_window',
    args: { width: 320, height: 240 },
    answers: trueOnly,
    noShell: false,
    failure: false,
  },
  {
    wrapper: 'resizeCurrentWindow above the minimum',
    run: () => commands.resizeCurrentWindow(640.5, 480.4),
    command: 'resize_current_window',
    args: { width: 641, height: 480 },
    answers: [[true, true]],
    noShell: false,
    failure: false,
  },
];

describe.each(cases)('$wrapper', ({ run, command, args, answers, noShell, failure }) => {
  it('sends the command name with exactly its argument keys', async () => {
    const shell = fakeShell(() => answers[0][0]);
    installShell(shell);
    await run();
    expect(shell.calls).toStrictEqual([{ name: command, args }]);
  });

  it('maps each answer of the native side to its plain value', async () => {
    for (const [answer, expected] of answers) {
      installShell(fakeShell(() => answer));
      expect(await run()).toEqual(expected);
    }
  });

  it('gives its fixed answer in web mode without calling anything', async () => {
    expect(await run()).toEqual(noShell);
  });

  it('answers a failed call as fixed, naming the command in the log', async () => {
    installShell(
      fakeShell(() => {
        throw ' Main window not found ';
      }),
    );
    if (failure === 'rejects') {
      await expect(run()).rejects.toThrow(/^Main window not found$/);
    } else {
      expect(await run()).toEqual(failure);
    }
    expect(logged).toHaveBeenCalledWith(expect.stringContaining(command));
  });
});

describe('failures stay values', () => {
  it('a shell whose invoke throws at once is a failed call, not an exception', async () => {
    installShell({
      invoke() {
        throw new Error('bridge gone');
      },
    });
    await expect(commands.saveTextFileToPath('/a', 'b')).resolves.toBe(false);
    await expect(commands.configureVideoAviEncoder('msvc')).rejects.toThrow('bridge gone');
  });

  it('a rejecting wrapper without any text to tell fails with the unknown-error sentence', async () => {
    installShell(
      fakeShell(() => {
        throw {};
      }),
    );
    await expect(commands.startAviEncodingSession('/a.avi', 640, 480, 30, 'msvc')).rejects.toThrow(
      'Unknown error while invoking a native command.',
    );
  });

  it('closing the window in web mode logs that it was not closed', async () => {
    await commands.closeCurrentWindow();
    expect(logged).toHaveBeenCalledWith(expect.stringContaining('not closed'));
  });
});

describe('openExternalUrl', () => {
  let opened: unknown[][];
  beforeEach(() => {
    opened = [];
    vi.stubGlobal('open', (...params: unknown[]) => {
      opened.push(params);
      return null;
    });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('answers a blank URL false at once, with no call and no window', async () => {
    const shell = fakeShell();
    installShell(shell);
    expect(await commands.openExternalUrl('   ')).toBe(false);
    expect(shell.calls).toEqual([]);
    expect(opened).toEqual([]);
  });

  it('sends the trimmed URL and leaves the browser alone when the program opened it', async () => {
    const shell = fakeShell(() => true);
    installShell(shell);
    expect(await commands.openExternalUrl('  https://example.org/a  ')).toBe(true);
    expect(shell.calls).toEqual([{ name: 'open_external_url', args: { url: 'https://example.org/a' } }]);
    expect(opened).toEqual([]);
  });

  it.each([
    ['in web mode', undefined],
    ['after a failed call', 'Only http:// and https:// URLs are supported.'],
  ])('opens a web link in the browser, cut off from the page, %s', async (_, error) => {
    if (error !== undefined)
      installShell(
        fakeShell(() => {
          throw error;
        }),
      );
    expect(await commands.openExternalUrl(' http://example.org ')).toBe(true);
    expect(opened).toEqual([['http://example.org', '_blank', 'noopener,noreferrer']]);
  });

  it.each(['javascript:alert(1)', 'file:///etc/passwd', 'HTTPS://example.org', 'data:text/html,x', 'mailto:a@b.c'])(
    'never opens %s in the browser, even after the program refused it',
    async (url) => {
      expect(await commands.openExternalUrl(url)).toBe(false);
      installShell(
        fakeShell(() => {
          throw 'Only http:// and https:// URLs are supported.';
        }),
      );
      expect(await commands.openExternalUrl(url)).toBe(false);
      expect(opened).toEqual([]);
    },
  );

  it.each(['https://example.org/a\nb', 'https://exa\tmple.org', 'https://example.org/a\u0000b', 'http://', 'https://u@evil.example/'])(
    'sends no call for %j and opens nothing',
    async (url) => {
      const shell = fakeShell(() => true);
      installShell(shell);
      expect(await commands.openExternalUrl(url)).toBe(false);
      expect(shell.calls).toEqual([]);
      expect(opened).toEqual([]);
    },
  );

  it('answers false when the page cannot open windows', async () => {
    vi.stubGlobal('open', undefined);
    expect(await commands.openExternalUrl('https://example.org')).toBe(false);
  });
});
