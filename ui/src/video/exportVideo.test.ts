import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Language } from '../core/textDictionary';
import { exportVideo, type FrameSessionCommands, type RecordingHost, type RecordingSeams } from './exportVideo';
import type { RecordingOverlay } from './recordingPlan';
import { createRecordingState } from './recordingState';

// Canvases whose picture is one brightness: drawing copies it, the 4 × 4 sample reads it back, and a
// JPEG of it is a numbered text, so every appended frame can be traced to its capture.
class FakeCanvas {
  brightness = 0;
  contextAvailable = true;
  encoded = 0;
  drawn = 0;
  tracks: { stopped: boolean; stop(): void }[] = [];
  constructor(
    public width: number,
    public height: number,
  ) {}
  getContext() {
    return this.contextAvailable ? new FakeContext(this) : null;
  }
  toDataURL(type: string) {
    this.encoded += 1;
    return `data:${type};base64,${this.brightness}-${this.encoded}`;
  }
  captureStream() {
    const track = { stopped: false, stop: () => (track.stopped = true) };
    this.tracks.push(track);
    return { getTracks: () => this.tracks };
  }
}

class FakeContext {
  constructor(private readonly canvas: FakeCanvas) {}
  drawImage(source: FakeCanvas) {
    this.canvas.brightness = source.brightness;
    this.canvas.drawn += 1;
  }
  clearRect() {
    this.canvas.brightness = 0;
  }
  getImageData() {
    return { data: new Uint8ClampedArray(64).fill(this.canvas.brightness) };
  }
}

interface World {
  now: number;
  frame: number;
  /** Milliseconds between animation frames. */
  step: number;
  /** Milliseconds an append costs the page's clock. */
  appendCost: number;
  /** Turns of the event loop an append takes: more than an animation frame's one makes a backlog. */
  appendTicks: number;
  render: FakeCanvas;
  made: FakeCanvas[];
  alerts: string[];
  calls: { name: string; args: unknown[]; at: number }[];
  onFrame: (world: World) => void;
  path: string | null;
  mimeType: string | null;
}

const tick = () => new Promise<void>((resolve) => setImmediate(resolve));

function sessionCommands(world: World, kind: string, answers: Partial<Record<'start' | 'append' | 'finish', (...args: unknown[]) => unknown>>): FrameSessionCommands {
  const record = (name: string, args: unknown[]) => world.calls.push({ name: `${kind}.${name}`, args, at: world.now });
  return {
    async start(...args) {
      record('start', args);
      return (answers.start ?? (() => 7))(...args) as number;
    },
    async append(...args) {
      record('append', args);
      world.now += world.appendCost;
      for (let i = 0; i < world.appendTicks; i += 1) await tick();
      return (answers.append ?? (() => true))(...args) as boolean;
    },
    async finish(...args) {
      record('finish', args);
      return (answers.finish ?? (() => true))(...args) as boolean;
    },
    async abort(...args) {
      record('abort', args);
      return true;
    },
  };
}

class FakeRecorder {
  state: 'inactive' | 'recording' = 'inactive';
  ondataavailable: ((event: { data: Blob }) => void) | null = null;
  onstop: (() => void) | null = null;
  onerror: (() => void) | null = null;
  static output: Uint8Array[] = [];
  static last: FakeRecorder | null = null;
  constructor(public options: MediaRecorderOptions) {
    FakeRecorder.last = this;
  }
  start() {
    this.state = 'recording';
  }
  stop() {
    this.state = 'inactive';
    setImmediate(() => {
      for (const chunk of FakeRecorder.output) this.ondataavailable?.({ data: new Blob([chunk as BlobPart]) });
      this.onstop?.();
    });
  }
}

function makeWorld(patch: Partial<World> = {}): World {
  return {
    now: 1000,
    frame: 0,
    step: 1000 / 60,
    appendCost: 0,
    appendTicks: 1,
    render: new FakeCanvas(1280, 720),
    made: [],
    alerts: [],
    calls: [],
    onFrame: (w) => {
      w.render.brightness = 200;
    },
    path: '/home/ana/videos/out.avi',
    mimeType: null,
    ...patch,
  };
}

function seamsOf(world: World, answers: Parameters<typeof sessionCommands>[2] = {}, desktop = true, save = () => true): RecordingSeams {
  return {
    desktop: () => desktop,
    alert: (text) => world.alerts.push(text),
    now: () => world.now,
    async nextAnimationFrame() {
      await tick();
      world.now += world.step;
      world.frame += 1;
      world.onFrame(world);
    },
    createCanvas(width, height) {
      const canvas = new FakeCanvas(width, height);
      world.made.push(canvas);
      return canvas as unknown as HTMLCanvasElement;
    },
    async pickSavePath(fileName, filter) {
      world.calls.push({ name: 'pickSavePath', args: [fileName, filter], at: world.now });
      return world.path;
    },
    async saveBytes(path, bytes) {
      world.calls.push({ name: 'saveBytes', args: [path, bytes], at: world.now });
      return save();
    },
    avi: sessionCommands(world, 'avi', answers),
    webm: sessionCommands(world, 'webm', answers),
    webmMimeType: () => world.mimeType,
    createRecorder: (_stream, options) => new FakeRecorder(options) as unknown as MediaRecorder,
  };
}

function hostOf(world: World, lang: Language = 'en', filePath: string | null = null) {
  const state = createRecordingState();
  state.renderCanvas.current = world.render as unknown as HTMLCanvasElement;
  const overlays: (RecordingOverlay | null)[] = [];
  state.subscribe(() => overlays.push(state.getState().overlay));
  const host: RecordingHost = {
    lang: () => lang,
    filePath: () => filePath,
    renderCanvas: () => state.renderCanvas.current,
    isRecording: () => state.getState().isRecording,
    setRecording: state.setRecording,
    setOverlay: state.setOverlay,
    restartFromBeginning: state.restartFromBeginning,
    cancel: state.cancel,
  };
  return { host, state, overlays };
}

const named = (world: World, name: string) => world.calls.filter((c) => c.name === name);
/** The last command of a session, which must be its abort when it was aborted: no append comes after. */
const lastSessionCall = (world: World) => world.calls.filter((c) => /^(avi|webm)\./.test(c.name)).at(-1)?.name;
const names = (world: World) => [...new Set(world.calls.map((c) => c.name))];

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('exportVideo refusals', () => {
  it('refuses while a recording runs, without a word', async () => {
    const world = makeWorld();
    const { host, state } = hostOf(world);
    state.setRecording(true);
    expect(await exportVideo({ format: 'avi' }, host, seamsOf(world))).toBe(false);
    expect(world.alerts).toEqual([]);
    expect(world.calls).toEqual([]);
  });

  it.each([
    { lang: 'en', text: 'Video export is only available in desktop mode.' },
    { lang: 'pt', text: 'A exportação de vídeo só está disponível no modo desktop.' },
  ] as const)('refuses outside the desktop program ($lang)', async ({ lang, text }) => {
    const world = makeWorld();
    expect(await exportVideo({}, hostOf(world, lang).host, seamsOf(world, {}, false))).toBe(false);
    expect(world.alerts).toEqual([text]);
    expect(world.calls).toEqual([]);
  });

  it.each([
    { lang: 'en', text: 'Render canvas is not ready.' },
    { lang: 'pt', text: 'A área de renderização ainda não está pronta.' },
  ] as const)('refuses without the view\'s canvas ($lang)', async ({ lang, text }) => {
    const world = makeWorld();
    const { host, state } = hostOf(world, lang);
    state.renderCanvas.current = null;
    expect(await exportVideo({}, host, seamsOf(world))).toBe(false);
    expect(world.alerts).toEqual([text]);
  });

  it('asks for the path first and stops silently without one', async () => {
    const world = makeWorld({ path: null });
    const { host, state } = hostOf(world, 'pt', '/p/trem.girx');
    expect(await exportVideo({ format: 'avi' }, host, seamsOf(world))).toBe(false);
    expect(world.calls).toEqual([{ name: 'pickSavePath', args: ['trem.avi', { filterName: 'AVI', filterExtensions: ['avi'] }], at: 1000 }]);
    expect(world.alerts).toEqual([]);
    expect(state.getState().isRecording).toBe(false);
  });
});

describe('exportVideo to a native session', () => {
  it.each([
    { display: '60 Hz', step: 1000 / 60, seconds: 1, frames: 30 },
    { display: '144 Hz', step: 1000 / 144, seconds: 1, frames: 30 },
    { display: '25 Hz', step: 40, seconds: 1, frames: 25 },
    { display: '60 Hz', step: 1000 / 60, seconds: 10, frames: 300 },
    { display: '60 Hz', step: 1000 / 60, seconds: 0.4, frames: 30 },
  ])('captures $frames frames for $seconds s on a $display display, sends each once and finishes with the length', async ({ step, seconds, frames }) => {
    const world = makeWorld({ step });
    const { host, state } = hostOf(world);
    const recorded: boolean[] = [];
    state.subscribe(() => recorded.push(state.getState().isRecording));
    expect(await exportVideo({ format: 'avi', durationSeconds: seconds }, host, seamsOf(world))).toBe(true);
    expect(named(world, 'avi.start')[0].args).toEqual(['/home/ana/videos/out.avi', 1280, 720, 30, 'msvc']);
    // Every JPEG made is sent, once; the capture keeps 30 a second (25 where the display is slower).
    const capture = world.made.find((c) => c.width === 1280 && c.height === 720 && c.encoded > 0)!;
    const appended = named(world, 'avi.append').map((a) => a.args[1]);
    expect(appended).toHaveLength(capture.encoded);
    expect(new Set(appended).size).toBe(capture.encoded);
    expect(Math.abs(capture.encoded - frames)).toBeLessThanOrEqual(1);
    // The program writes the file's frames from these and the length (30 a second).
    expect(named(world, 'avi.finish')[0].args).toEqual([7, Math.max(1000, seconds * 1000)]);
    expect(named(world, 'avi.abort')).toEqual([]);
    expect(world.alerts).toEqual([]);
    expect(recorded[0]).toBe(true);
    expect(state.getState()).toMatchObject({ isRecording: false, overlay: null });
  });

  it('appends while the capture is still running, each frame as the Base64 of its JPEG', async () => {
    const world = makeWorld();
    const { host } = hostOf(world);
    await exportVideo({ format: 'avi', durationSeconds: 5 }, host, seamsOf(world));
    const appends = named(world, 'avi.append');
    const captureStart = named(world, 'avi.start')[0].at;
    expect(appends[0].at - captureStart).toBeLessThan(200);
    expect(appends[0].args[1]).toMatch(/^200-\d+$/);
    // Frames reach the encoder in the order they were captured.
    const order = appends.map((a) => Number(String(a.args[1]).split('-')[1]));
    expect(order).toEqual([...order].sort((a, b) => a - b));
  });

  it('keeps its pace while each append answers animation frames late: every slot of the second is captured and sent', async () => {
    const world = makeWorld({ appendTicks: 3 });
    const { host } = hostOf(world);
    expect(await exportVideo({ format: 'avi', durationSeconds: 2 }, host, seamsOf(world))).toBe(true);
    const capture = world.made.find((c) => c.width === 1280 && c.height === 720 && c.encoded > 0)!;
    const appended = named(world, 'avi.append').map((a) => a.args[1]);
    expect(Math.abs(capture.encoded - 60)).toBeLessThanOrEqual(1);
    expect(appended).toHaveLength(capture.encoded);
    expect(new Set(appended).size).toBe(capture.encoded);
  });

  it.each([
    { encoder: 'x264vfw', size: [1000, 600] },
    { encoder: 'msvc', size: [1001, 601] },
  ])('records a 1001 × 601 view with $encoder at $size', async ({ encoder, size }) => {
    const world = makeWorld({ render: new FakeCanvas(1001, 601) });
    await exportVideo({ format: 'avi', encoder }, hostOf(world).host, seamsOf(world));
    expect(named(world, 'avi.start')[0].args.slice(1)).toEqual([...size, 30, encoder]);
  });

  it('captures the centred 16:9 area at the preset size and shows the guide frame over it', async () => {
    const world = makeWorld({ render: new FakeCanvas(1000, 1000) });
    const { host, overlays } = hostOf(world);
    await exportVideo({ format: 'avi', frameMode: 'center16x9', quality: 'high', durationSeconds: 1 }, host, seamsOf(world));
    expect(named(world, 'avi.start')[0].args.slice(1, 3)).toEqual([1920, 1080]);
    const shown = overlays.find((o) => o !== null)!;
    expect(shown.durationSeconds).toBe(1);
    expect(shown.guideRect!.leftPct).toBeCloseTo(1);
    expect(shown.guideRect!.topPct).toBeCloseTo(22.4);
    expect(shown.guideRect!.widthPct).toBeCloseTo(98);
    expect(shown.guideRect!.heightPct).toBeCloseTo(55.1);
    expect(overlays.at(-1)).toBeNull();
  });

  it('waits up to 24 animation frames for a picture, drops up to 6 leading black frames and keeps later ones', async () => {
    const world = makeWorld({ onFrame: () => undefined });
    const { host } = hostOf(world);
    expect(await exportVideo({ format: 'avi', durationSeconds: 1 }, host, seamsOf(world))).toBe(true);
    const start = named(world, 'avi.start')[0];
    // 24 frames of waiting before the session starts.
    expect(Math.round((start.at - 1000) / world.step)).toBe(24);
    const capture = world.made.find((c) => c.width === 1280 && c.height === 720)!;
    const appended = new Set(named(world, 'avi.append').map((a) => a.args[1]));
    // Six drawn frames were dropped before the first one was encoded; later black ones were kept,
    // each sent once.
    expect(capture.drawn - capture.encoded).toBe(6);
    expect(capture.encoded).toBeGreaterThan(20);
    expect(named(world, 'avi.append')).toHaveLength(capture.encoded);
    expect(appended.size).toBe(capture.encoded);
    expect([...appended].every((f) => String(f).startsWith('0-'))).toBe(true);
  });

  it('restarts the animation before recording when asked', async () => {
    const world = makeWorld();
    const { host, state } = hostOf(world);
    await exportVideo({ format: 'avi', durationSeconds: 1, recordFromStart: true }, host, seamsOf(world));
    expect(state.getState().restartCount).toBe(1);
    await exportVideo({ format: 'avi', durationSeconds: 1 }, host, seamsOf(world));
    expect(state.getState().restartCount).toBe(1);
  });

  it.each([
    { phase: 'while waiting for a picture', black: true, at: 3, started: false },
    { phase: 'while capturing', black: false, at: 20, started: true },
  ])('ends silently when cancelled $phase, aborting a started session', async ({ black, at, started }) => {
    const world = makeWorld({
      onFrame: (w) => {
        w.render.brightness = black ? 0 : 200;
        if (w.frame === at) host.cancel.current = true;
      },
    });
    const { host, state } = hostOf(world);
    expect(await exportVideo({ format: 'avi', durationSeconds: 5 }, host, seamsOf(world))).toBe(false);
    expect(world.alerts).toEqual([]);
    expect(named(world, 'avi.finish')).toEqual([]);
    expect(named(world, 'avi.start')).toHaveLength(started ? 1 : 0);
    expect(named(world, 'avi.abort').map((c) => c.args)).toEqual(started ? [[7]] : []);
    if (started) expect(lastSessionCall(world)).toBe('avi.abort');
    expect(state.getState()).toMatchObject({ isRecording: false, overlay: null });
    expect(host.cancel.current).toBe(false);
  });

  it('ends silently when cancelled while frames are being appended', async () => {
    const world = makeWorld();
    const { host } = hostOf(world);
    const seams = seamsOf(world, {
      append: () => {
        if (named(world, 'avi.append').length === 12) host.cancel.current = true;
        return true;
      },
    });
    expect(await exportVideo({ format: 'avi', durationSeconds: 5 }, host, seams)).toBe(false);
    expect(named(world, 'avi.append')).toHaveLength(12);
    expect(named(world, 'avi.abort')).toHaveLength(1);
    expect(world.alerts).toEqual([]);
  });

  const nativeRefusal = 'x264vfw was not found. Install x264vfw or choose Microsoft Video 1 (MSVC).';
  it.each([
    {
      name: 'a native refusal to start shows its text and leaves nothing to abort',
      answers: {
        start: () => {
          throw new Error(nativeRefusal);
        },
      },
      lang: 'en',
      alert: `Failed to export video.\n${nativeRefusal}`,
      aborted: false,
    },
    { name: 'a session id of 0', answers: { start: () => 0 }, lang: 'en', alert: 'Failed to export video.\nCould not start AVI export session.', aborted: false },
    {
      name: 'an append answering false',
      answers: { append: () => false },
      lang: 'pt',
      alert: 'Falha ao exportar vídeo.\nNão foi possível adicionar o frame capturado ao fluxo AVI.',
      aborted: true,
    },
    {
      name: 'an append refused by the native side',
      answers: {
        append: () => {
          throw new Error('Could not decode captured JPEG frame.');
        },
      },
      lang: 'pt',
      alert: 'Falha ao exportar vídeo.\nCould not decode captured JPEG frame.',
      aborted: true,
    },
    { name: 'a finish answering false', answers: { finish: () => false }, lang: 'en', alert: 'Failed to export video.\nCould not finalize AVI export.', aborted: true },
    {
      name: 'a failure without any text',
      answers: {
        finish: () => {
          throw {};
        },
      },
      lang: 'pt',
      alert: 'Falha ao exportar vídeo.\nErro desconhecido.',
      aborted: true,
    },
  ] as const)('$name: alert and clean-up', async ({ answers, lang, alert, aborted }) => {
    const world = makeWorld();
    const { host, state } = hostOf(world, lang);
    expect(await exportVideo({ format: 'avi', durationSeconds: 1 }, host, seamsOf(world, answers as never))).toBe(false);
    expect(world.alerts).toEqual([alert]);
    expect(named(world, 'avi.abort')).toHaveLength(aborted ? 1 : 0);
    if (aborted) expect(lastSessionCall(world)).toBe('avi.abort');
    expect(state.getState()).toMatchObject({ isRecording: false, overlay: null });
  });

  it('stops the appends before aborting when a frame cannot be encoded mid-capture', async () => {
    const world = makeWorld({ appendTicks: 6 });
    const seams = seamsOf(world);
    const create = seams.createCanvas;
    seams.createCanvas = (w, h) => {
      const canvas = create(w, h) as unknown as FakeCanvas;
      const encode = canvas.toDataURL.bind(canvas);
      canvas.toDataURL = (type: string) => (canvas.encoded >= 20 ? 'data:,' : encode(type));
      return canvas as unknown as HTMLCanvasElement;
    };
    expect(await exportVideo({ format: 'avi', durationSeconds: 5 }, hostOf(world).host, seams)).toBe(false);
    expect(world.alerts).toEqual(['Failed to export video.\nCould not encode captured frame.']);
    expect(named(world, 'avi.append').length).toBeGreaterThan(0);
    // Appends still queued would go on after the recording's end.
    await new Promise((resolve) => setTimeout(resolve, 30));
    expect(lastSessionCall(world)).toBe('avi.abort');
  });

  it('fails before starting a session when the capture canvas has no context', async () => {
    const world = makeWorld();
    const seams = seamsOf(world);
    const create = seams.createCanvas;
    seams.createCanvas = (w, h) => {
      const canvas = create(w, h) as unknown as FakeCanvas;
      if (w !== 4) canvas.contextAvailable = false;
      return canvas as unknown as HTMLCanvasElement;
    };
    expect(await exportVideo({ format: 'avi' }, hostOf(world).host, seams)).toBe(false);
    expect(world.alerts).toEqual(['Failed to export video.\nCould not initialize frame capture context.']);
    expect(names(world)).toEqual(['pickSavePath']);
  });
});

describe('exportVideo to WebM', () => {
  it('hands the captured frames to the desktop program where the browser records no WebM', async () => {
    const world = makeWorld({ render: new FakeCanvas(1001, 601), path: '/v/out.webm' });
    const { host } = hostOf(world, 'en', '/p/gears.girx');
    expect(await exportVideo({ format: 'webm', durationSeconds: 2, encoder: 'x264vfw', quality: 'high' }, host, seamsOf(world))).toBe(true);
    expect(named(world, 'pickSavePath')[0].args).toEqual(['gears.webm', { filterName: 'WEBM', filterExtensions: ['webm'] }]);
    // The quality goes to the program's encoder, which has no other setting.
    expect(named(world, 'webm.start')[0].args).toEqual(['/v/out.webm', 1001, 601, 30, 'high']);
    const capture = world.made.find((c) => c.width === 1001 && c.height === 601 && c.encoded > 0)!;
    expect(named(world, 'webm.append')).toHaveLength(capture.encoded);
    expect(capture.encoded).toBeGreaterThanOrEqual(60);
    expect(named(world, 'webm.finish')[0].args).toEqual([7, 2000]);
    expect(names(world).some((n) => n.startsWith('avi.'))).toBe(false);
  });

  it('speaks of WebM when the desktop program\'s WebM session fails', async () => {
    const world = makeWorld({ path: '/v/out.webm' });
    expect(await exportVideo({ format: 'webm' }, hostOf(world).host, seamsOf(world, { finish: () => false }))).toBe(false);
    expect(world.alerts).toEqual(['Failed to export video.\nCould not finalize WebM export.']);
    expect(named(world, 'webm.abort')).toHaveLength(1);
  });

  // A recorder's output: EBML header, then a Segment of unknown size whose Info has no Duration.
  const recorded = new Uint8Array([
    0x1a, 0x45, 0xdf, 0xa3, 0x84, 0x42, 0x86, 0x81, 0x01,
    0x18, 0x53, 0x80, 0x67, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0x15, 0x49, 0xa9, 0x66, 0x87, 0x2a, 0xd7, 0xb1, 0x83, 0x0f, 0x42, 0x40,
    0x1f, 0x43, 0xb6, 0x75, 0x83, 0xe7, 0x81, 0x00,
  ]);

  it('records with the browser\'s recorder when it takes WebM, and saves the bytes with the duration written in', async () => {
    const world = makeWorld({ mimeType: 'video/webm;codecs=vp8', path: '/v/out.webm' });
    FakeRecorder.output = [recorded.subarray(0, 20), recorded.subarray(20)];
    const { host } = hostOf(world);
    expect(await exportVideo({ format: 'webm', durationSeconds: 1.5, quality: 'high' }, host, seamsOf(world))).toBe(true);
    expect(FakeRecorder.last!.options).toEqual({ mimeType: 'video/webm;codecs=vp8', videoBitsPerSecond: 14_000_000 });
    const [path, bytes] = named(world, 'saveBytes')[0].args as [string, Uint8Array];
    expect(path).toBe('/v/out.webm');
    expect(bytes.length).toBe(recorded.length + 11);
    expect([...bytes.subarray(33, 36)]).toEqual([0x44, 0x89, 0x88]);
    expect(new DataView(bytes.buffer, bytes.byteOffset).getFloat64(36, false)).toBe(1500);
    const copy = world.made.find((c) => c.tracks.length > 0)!;
    expect(copy.tracks.every((t) => t.stopped)).toBe(true);
    expect(names(world).some((n) => n.includes('.start'))).toBe(false);
  });

  it.each([
    { name: 'no data', output: [], save: true, lang: 'en', alert: 'Failed to export video.\nVideo capture produced no data.' },
    { name: 'a failed save', output: [recorded], save: false, lang: 'pt', alert: 'Falha ao exportar vídeo.\nNão foi possível salvar o arquivo de vídeo gravado.' },
  ] as const)('fails with $name', async ({ output, save, lang, alert }) => {
    const world = makeWorld({ mimeType: 'video/webm', path: '/v/out.webm' });
    FakeRecorder.output = [...output];
    expect(await exportVideo({ format: 'webm', durationSeconds: 1 }, hostOf(world, lang).host, seamsOf(world, {}, true, () => save))).toBe(false);
    expect(world.alerts).toEqual([alert]);
  });

  it('fails when the recorder reports an error, in English in both languages, and stops everything', async () => {
    const world = makeWorld({
      mimeType: 'video/webm',
      path: '/v/out.webm',
      onFrame: (w) => {
        w.render.brightness = 200;
        if (w.frame === 40) FakeRecorder.last!.onerror?.();
      },
    });
    FakeRecorder.output = [recorded];
    expect(await exportVideo({ format: 'webm', durationSeconds: 5 }, hostOf(world, 'pt').host, seamsOf(world))).toBe(false);
    expect(world.alerts).toEqual(['Falha ao exportar vídeo.\nMediaRecorder failed.']);
    expect(FakeRecorder.last!.state).toBe('inactive');
    expect(named(world, 'saveBytes')).toEqual([]);
  });

  it('writes nothing when cancelled during the recording', async () => {
    const world = makeWorld({
      mimeType: 'video/webm',
      path: '/v/out.webm',
      onFrame: (w) => {
        w.render.brightness = 200;
        if (w.frame === 30) host.cancel.current = true;
      },
    });
    FakeRecorder.output = [recorded];
    const { host } = hostOf(world);
    expect(await exportVideo({ format: 'webm', durationSeconds: 5 }, host, seamsOf(world))).toBe(false);
    expect(named(world, 'saveBytes')).toEqual([]);
    expect(world.alerts).toEqual([]);
    expect(FakeRecorder.last!.state).toBe('inactive');
    const copy = world.made.find((c) => c.tracks.length > 0)!;
    expect(copy.tracks.every((t) => t.stopped)).toBe(true);
  });
});
