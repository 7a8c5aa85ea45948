// Recording the 3D view, from File > Save video to the file, with a fake desktop program that records
// every command and counts the frames it is sent. The save-video window runs in a second tab on the
// same window bus, as the program's auxiliary window would.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { animationFramesSeen, openEditor, pageErrors, preferencesRecord, startEnvironment, stopEnvironment, waitForText, waitUntil, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
const dir = mkdtempSync(join(tmpdir(), 'girandel-recording-'));
before(async () => {
  env = await startEnvironment();
  // A script text, not a function: the test runner's transform would add helpers the page lacks.
  await env.session.context.addInitScript(`(() => {
    const log = { calls: [], frames: {}, framesNotJpeg: 0, saved: null };
    window.__shellLog = log;
    // A browser that records no WebM, as WebKitGTK.
    if (location.search.includes('norecorder')) delete window.MediaRecorder;
    let nextSession = 0;
    const answer = (name, args) => {
      switch (name) {
        case 'get_installer_selected_language':
        case 'take_launch_open_file':
          return null;
        case 'get_app_version':
          return '1.2.4';
        case 'get_installed_video_avi_encoders':
          return [
            { id: 'msvc', label: 'Microsoft Video 1 - Low Resolution (MSVC)' },
            { id: 'x264vfw', label: 'x264vfw - H.264/MPEG-4 AVC codec (x264)' },
          ];
        case 'pick_binary_file_save_path_dialog':
          return '/home/ana/videos/' + String(args.fileName);
        case 'start_avi_encoding_session':
        case 'start_webm_encoding_session':
          nextSession += 1;
          log.frames[nextSession] = 0;
          return nextSession;
        case 'append_avi_encoding_frame':
        case 'append_webm_encoding_frame': {
          const id = String(args.sessionId);
          log.frames[id] = (log.frames[id] || 0) + 1;
          if (!String(args.frameJpegBase64).startsWith('/9j/')) log.framesNotJpeg += 1;
          return true;
        }
        case 'save_binary_file_to_path':
          // A Uint8Array, as the bridge carries it; kept as a list to hand back to the test.
          log.saved = Array.from(args.bytes);
          return true;
        default:
          return true;
      }
    };
    window.__GIRANDEL_SHELL__ = {
      invoke(name, args = {}) {
        // Frames are counted, not kept: a recording sends hundreds of them.
        const kept = name.startsWith('append_') || name === 'save_binary_file_to_path' ? { sessionId: args.sessionId } : args;
        log.calls.push({ name, args: kept });
        return Promise.resolve(answer(name, args));
      },
    };
  })()`);
});
after(async () => {
  await stopEnvironment(env);
  rmSync(dir, { recursive: true, force: true });
});

interface Call {
  name: string;
  args: Record<string, unknown>;
}
interface ShellLog {
  calls: Call[];
  frames: Record<string, number>;
  framesNotJpeg: number;
  saved: number[] | null;
}

const shellLog = (page: Page) => page.evaluate(() => (window as unknown as { __shellLog: ShellLog }).__shellLog);
const calls = async (page: Page, name: string) => (await shellLog(page)).calls.filter((c) => c.name === name);

// Software WebGL on a loaded machine may draw a frame in half a second, and a recording waits for
// frames; the recordings are short, and the waits have the harness's generous limit.
// A wait that runs out says how far the page got: its last command, the frames sent, and the
// animation frames it was given over the last second, which every step of a recording waits on. A
// page that said something (a recording that failed says so, and never makes the call) ends the
// wait at once with what it said.
async function waitForCall(page: Page, name: string, count = 1): Promise<Call[]> {
  const alerts = alertsOf.get(page) ?? [];
  const alertsBefore = alerts.length;
  const seen = await waitUntil(`${count} × ${name}`, async () => {
    const log = await page.evaluate((name) => {
      const log = (window as unknown as { __shellLog: ShellLog }).__shellLog;
      return { found: log.calls.filter((c) => c.name === name), last: log.calls.at(-1)?.name ?? 'none', frames: log.frames };
    }, name);
    if (log.found.length >= count) return { found: log.found, said: [] };
    if (alerts.length > alertsBefore) return { found: log.found, said: alerts.slice(alertsBefore) };
    throw new Error(`the last call ${log.last}; frames sent ${JSON.stringify(log.frames)}; ${await animationFramesSeen(page)}`);
  });
  if (seen.said.length > 0) throw new Error(`waiting for ${count} × ${name}, the page said: ${seen.said.join(' | ')}`);
  return seen.found;
}

/** The messages each main page showed (and the test dismissed). */
const alertsOf = new WeakMap<Page, string[]>();

/** The main page with its 3D view, in desktop mode through the fake shell. */
async function openMain(lang: 'en' | 'pt', query = ''): Promise<{ page: Page; alerts: string[] }> {
  // The solid look and no parts tree: the lightest view to draw in software.
  const preferences = JSON.stringify({ ...JSON.parse(preferencesRecord()), gearAppearance: 'solid', showPartsTree: false });
  const page = await openEditor(env.session, `${env.server.url}${query}`, {
    storage: { lang, 'girandel.stageEditorPreferences.v1': preferences },
  });
  // Wider than the compact layout, whose results drawer lies over the bottom of the view.
  await page.setViewportSize({ width: 1100, height: 650 });
  // Every text the recording badge showed, and whether the guide frame was there with it.
  await page.evaluate(() => {
    const seen = { badges: [] as string[], guide: false, cancel: '' };
    (window as unknown as { __overlaySeen: typeof seen }).__overlaySeen = seen;
    new MutationObserver(() => {
      const badge = document.querySelector('[data-testid=video-recording-badge]');
      if (!badge) return;
      const text = badge.textContent ?? '';
      if (seen.badges.at(-1) !== text) seen.badges.push(text);
      if (document.querySelector('[data-testid=video-recording-guide]')) seen.guide = true;
      const cancel = badge.querySelector('.video-recording-cancel-btn');
      seen.cancel = `${cancel?.getAttribute('title')} ${cancel?.getAttribute('aria-label')}`;
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  const alerts: string[] = [];
  alertsOf.set(page, alerts);
  page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    void dialog.dismiss();
  });
  return { page, alerts };
}

interface WindowChoice {
  format: 'avi' | 'webm';
  duration: string;
  encoder?: 'msvc' | 'x264vfw';
  frameMode?: 'render' | 'center16x9';
  quality?: 'standard' | 'high';
}

/** File > Save video from the native menu, then the choice made in the save-video window and OK. */
async function saveVideo(main: Page, choice: WindowChoice): Promise<void> {
  const opened = (await calls(main, 'open_aux_window')).length;
  await main.evaluate(() => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: 'file.save_video' } })));
  const open = (await waitForCall(main, 'open_aux_window', opened + 1)).at(-1)!;
  assert.equal(open.args.kind, 'save-video');
  const popup = await env.session.context.newPage();
  const scope = String(open.args.busScope);
  // The state the main page answers with, seen on the bus beside the window's own channel.
  await popup.addInitScript((scope: string) => {
    new BroadcastChannel(`girandel-aux-window-bus-v1-${scope}`).onmessage = (event) => {
      if (event.data?.type === 'video.state') (window as unknown as { __videoState: unknown }).__videoState = event.data.state;
    };
  }, scope);
  await popup.goto(`${env.server.url}#popup=save-video&busScope=${scope}`);
  const state = (await (await popup.waitForFunction(() => (window as unknown as { __videoState?: unknown }).__videoState)).jsonValue()) as {
    request: { durationSeconds: number };
  };
  // Shown: the fields hold the state's request before anything is chosen.
  await waitForText(popup.locator('#save-video-duration'), String(state.request.durationSeconds));
  await popup.locator('#save-video-format').selectOption('avi');
  await waitForText(popup.locator('#save-video-encoder option').last(), 'x264vfw - H.264/MPEG-4 AVC codec (x264)');
  if (choice.encoder) await popup.locator('#save-video-encoder').selectOption(choice.encoder);
  await popup.locator('#save-video-format').selectOption(choice.format);
  await popup.locator('#save-video-duration').fill(choice.duration);
  await popup.locator('#save-video-frame-mode').selectOption(choice.frameMode ?? 'render');
  await popup.locator('#save-video-quality').selectOption(choice.quality ?? 'standard');
  await popup.getByTestId('save-video-ok').click();
  await waitForCall(popup, 'close_current_window');
  await popup.close();
}

interface OverlaySeen {
  badges: string[];
  guide: boolean;
  /** The cancel button's title and accessible label. */
  cancel: string;
}
/** What the overlay showed since the last call, which starts afresh. */
const overlaySeen = (page: Page) =>
  page.evaluate(() => {
    const w = window as unknown as { __overlaySeen: OverlaySeen };
    const seen = { ...w.__overlaySeen };
    w.__overlaySeen.badges = [];
    w.__overlaySeen.guide = false;
    w.__overlaySeen.cancel = '';
    return seen;
  });

// The view's drawing size at full resolution: a recording draws at it, while outside one the view
// may draw a turning train at a lower resolution.
const renderSize = (page: Page) =>
  page.evaluate(() => {
    const canvas = document.querySelector('canvas[data-scene-ready="true"]') as HTMLCanvasElement;
    const rect = canvas.getBoundingClientRect();
    const ratio = Math.min(2, Math.max(1, window.devicePixelRatio));
    return [Math.floor(rect.width * ratio), Math.floor(rect.height * ratio)];
  });

// A loaded machine's software WebGL may give the recorder its first frame a second or more late, so
// a short take can end before any frame: headless Chromium then hands over the file's first 110 bytes
// or so, with zeros where its Segment should begin, and no cluster. Such a take says nothing of the
// page's road; a longer one is asked for.
const webmTakeSeconds = [1.5, 4, 8];

function holdsAFrame(bytes: number[]): boolean {
  const segmentZeroed = bytes.length > 36 && bytes[0] === 0x1a && bytes[1] === 0x45 && bytes[2] === 0xdf && bytes[3] === 0xa3 && bytes[36] === 0;
  if (segmentZeroed) return false;
  // A Cluster (1F 43 B6 75) holds the frames.
  for (let i = 0; i + 3 < bytes.length; i++) {
    if (bytes[i] === 0x1f && bytes[i + 1] === 0x43 && bytes[i + 2] === 0xb6 && bytes[i + 3] === 0x75) return true;
  }
  return false;
}

describe('recording the 3D view', () => {
  let main: Page;
  let alerts: string[];
  before(async () => {
    ({ page: main, alerts } = await openMain('en'));
  });

  it('records an AVI of the centred 16:9 area with x264vfw: overlay and guide while capturing, at most 30 frames a second', async () => {
    await overlaySeen(main);
    // Long enough that a loaded machine, whose software WebGL may give the capture its first
    // animation frame a few seconds late, still records some: a recording with none fails.
    await saveVideo(main, { format: 'avi', duration: '5', encoder: 'x264vfw', frameMode: 'center16x9' });
    await waitForCall(main, 'finish_avi_encoding_session');
    await main.getByTestId('video-recording-badge').waitFor({ state: 'detached' });
    assert.equal(await main.getByTestId('video-recording-guide').count(), 0);
    const seen = await overlaySeen(main);
    assert.ok(seen.badges.length > 0 && seen.badges.every((t) => /^Recording 00:0[0-5]\.\d \/ 00:05\.0×$/.test(t)), seen.badges.join(' | '));
    assert.equal(seen.guide, true);
    assert.equal(seen.cancel, 'Cancel Cancel');

    const log = await shellLog(main);
    const [pick] = log.calls.filter((c) => c.name === 'pick_binary_file_save_path_dialog');
    assert.deepEqual(pick.args, { fileName: 'Untitled.avi', filterName: 'AVI', filterExtensions: ['avi'] });
    const [start] = log.calls.filter((c) => c.name === 'start_avi_encoding_session');
    assert.deepEqual(start.args, { outputPath: '/home/ana/videos/Untitled.avi', width: 1280, height: 720, fps: 30, encoder: 'x264vfw' });
    const [finish] = log.calls.filter((c) => c.name === 'finish_avi_encoding_session');
    assert.deepEqual(finish.args, { sessionId: 1, playbackDurationMs: 5000 });
    // Each captured frame is sent once, at most 30 a second (and one at the very start); the program
    // makes the file's 150 frames of them (the native and desktop tests read such files).
    assert.ok(log.frames['1'] >= 1 && log.frames['1'] <= 151, `${log.frames['1']} frames sent`);
    assert.equal(log.framesNotJpeg, 0);
    assert.equal(log.calls.filter((c) => c.name === 'abort_avi_encoding_session').length, 0);
    assert.deepEqual(alerts, []);
  });

  it('records WebM with the browser\'s recorder and saves it with its length written in, read back by ffprobe', async () => {
    let log = await shellLog(main);
    let seconds = 0;
    for (const length of webmTakeSeconds) {
      const savedBefore = (await calls(main, 'save_binary_file_to_path')).length;
      await saveVideo(main, { format: 'webm', duration: String(length) });
      await waitForCall(main, 'save_binary_file_to_path', savedBefore + 1);
      log = await shellLog(main);
      const bytes = log.saved ?? [];
      seconds = length;
      if (holdsAFrame(bytes)) break;
      console.log(`# a WebM take of ${length} s holds no frame (${bytes.length} bytes); recording longer`);
    }
    assert.ok(holdsAFrame(log.saved ?? []), `this machine could not record at all: ${seconds} s of the 3D view gave ${(log.saved ?? []).length} bytes without a frame`);
    const pick = log.calls.filter((c) => c.name === 'pick_binary_file_save_path_dialog').at(-1)!;
    assert.deepEqual(pick.args, { fileName: 'Untitled.webm', filterName: 'WEBM', filterExtensions: ['webm'] });
    assert.equal(log.calls.filter((c) => c.name.startsWith('start_webm')).length, 0);
    const file = join(dir, 'recorded.webm');
    // Kept for a look when GIRANDEL_E2E_KEEP names a folder.
    if (process.env.GIRANDEL_E2E_KEEP) writeFileSync(join(process.env.GIRANDEL_E2E_KEEP, 'recorded.webm'), Buffer.from(log.saved!));
    writeFileSync(file, Buffer.from(log.saved!));
    const probe = JSON.parse(
      execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration:stream=codec_name,width,height', '-of', 'json', file], { encoding: 'utf8' }),
    ) as { format: { duration: string }; streams: { codec_name: string; width: number; height: number }[] };
    assert.equal(Number(probe.format.duration), seconds);
    assert.equal(probe.streams[0].codec_name, 'vp8');
    assert.deepEqual([probe.streams[0].width, probe.streams[0].height], await renderSize(main));
    assert.deepEqual(alerts, []);
  });

  it('stops on Cancel during an AVI recording, in the compact layout: frames already sent, the session aborted, nothing finished, nothing said', async () => {
    // There the lowered results drawer lies along the bottom of the view; the badge stays above it.
    await main.setViewportSize({ width: 800, height: 600 });
    await main.getByTestId('compact-layout').waitFor();
    const finishedBefore = (await calls(main, 'finish_avi_encoding_session')).length;
    // The longest recording there is: it must still run when Cancel is pressed, and on a loaded
    // machine the frames waited for below and the click may take longer than a short one lasts.
    // Ten minutes outlast the two waits between its start and the click, three minutes each.
    await saveVideo(main, { format: 'avi', duration: '600', encoder: 'msvc' });
    const [start] = (await waitForCall(main, 'start_avi_encoding_session', 2)).slice(-1);
    assert.deepEqual([start.args.width, start.args.height], await renderSize(main));
    // Frames reach the encoder while the capture still runs.
    await main.waitForFunction(() => ((window as unknown as { __shellLog: ShellLog }).__shellLog.frames['2'] ?? 0) >= 5);
    await main.locator('.video-recording-cancel-btn').click();
    const [abort] = await waitForCall(main, 'abort_avi_encoding_session');
    assert.deepEqual(abort.args, { sessionId: 2 });
    await main.getByTestId('video-recording-badge').waitFor({ state: 'detached' });
    assert.equal((await calls(main, 'finish_avi_encoding_session')).length, finishedBefore);
    assert.deepEqual(alerts, []);
    assert.deepEqual(pageErrors(main), []);
  });
});

describe('recording WebM where the browser records none', () => {
  it('hands the captured frames to the desktop program\'s WebM session, in Portuguese', async () => {
    const { page, alerts } = await openMain('pt', '?norecorder');
    // Long enough for a loaded machine to record some frames, as above.
    await saveVideo(page, { format: 'webm', duration: '5', quality: 'high' });
    const [finish] = await waitForCall(page, 'finish_webm_encoding_session');
    const seen = await overlaySeen(page);
    assert.ok(seen.badges.length > 0 && seen.badges.every((t) => /^Gravando 00:0[0-5]\.\d \/ 00:05\.0×$/.test(t)), seen.badges.join(' | '));
    assert.equal(seen.guide, false);
    assert.equal(seen.cancel, 'Cancelar Cancelar');
    const log = await shellLog(page);
    const pick = log.calls.find((c) => c.name === 'pick_binary_file_save_path_dialog')!;
    assert.equal(pick.args.fileName, 'Sem Título.webm');
    const start = log.calls.find((c) => c.name === 'start_webm_encoding_session')!;
    const [width, height] = await renderSize(page);
    assert.deepEqual(start.args, { outputPath: '/home/ana/videos/Sem Título.webm', width, height, fps: 30, quality: 'high' });
    assert.deepEqual(finish.args, { sessionId: 1, playbackDurationMs: 5000 });
    assert.ok(log.frames['1'] >= 1 && log.frames['1'] <= 151, `${log.frames['1']} frames sent`);
    assert.equal(log.framesNotJpeg, 0);
    assert.equal(log.saved, null);
    assert.deepEqual(alerts, []);
    assert.deepEqual(pageErrors(page), []);
  });
});
