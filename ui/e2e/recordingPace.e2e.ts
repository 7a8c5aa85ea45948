// A recording of the turning 3D view, from the page's capture to the AVI file, read back by FFmpeg.
// The page runs in Chromium with a fake desktop program whose video sessions are the program's own
// (sessionPipe.ts), and whose compressor takes
// 61 ms a frame, as Microsoft Video 1 does at 720p on this machine: slower than a capture at 30
// frames a second.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { animationFramesSeen, openEditor, pageErrors, preferencesRecord, startEnvironment, stopEnvironment, waitUntil, type E2EEnvironment } from './harness';
import { installPipeShell, startSessionPipe, type SessionPipe, type ShellLog } from './sessionPipe';

let env: E2EEnvironment;
let sessions: SessionPipe;
const dir = mkdtempSync(join(tmpdir(), 'girandel-recording-pace-'));
before(async () => {
  sessions = startSessionPipe(61);
  env = await startEnvironment();
  await installPipeShell(env.session.context, sessions, dir);
});
after(async () => {
  await stopEnvironment(env);
  sessions?.stop();
  rmSync(dir, { recursive: true, force: true });
});

/** The MD5 of every frame of the file as FFmpeg decodes it, in order. */
function frameSums(path: string): string[] {
  const out = execFileSync('ffmpeg', ['-v', 'error', '-i', path, '-f', 'framemd5', '-'], { encoding: 'utf8', maxBuffer: 64 << 20 });
  return out
    .split('\n')
    .filter((line) => line && !line.startsWith('#'))
    .map((line) => line.split(',').at(-1)!.trim());
}

describe('recording the turning view into a Microsoft Video 1 AVI', () => {
  it('writes 10 s at 720p as 300 frames holding every captured picture, with an encoder of 61 ms a frame', async () => {
    // The solid look and no parts tree: the lightest scene to draw in software. The frames are the
    // centred area at 1280 × 720.
    const preferences = JSON.stringify({ ...JSON.parse(preferencesRecord()), gearAppearance: 'solid', showPartsTree: false });
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': preferences } });
    // Wider than the compact layout, whose results drawer lies over the bottom of the view.
    await page.setViewportSize({ width: 1100, height: 650 });
    const alerts: string[] = [];
    page.on('dialog', (dialog) => {
      alerts.push(dialog.message());
      void dialog.dismiss();
    });
    // File > Save video, then the save-video window's request on the run's bus.
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: 'file.save_video' } })));
    await page.waitForFunction(() => (window as unknown as { __shellLog: ShellLog }).__shellLog.calls.some((c) => c.name === 'open_aux_window'));
    const request = { format: 'avi', durationSeconds: 10, encoder: 'msvc', quality: 'standard', frameMode: 'center16x9' };
    await page.evaluate((request) => {
      const log = (window as unknown as { __shellLog: ShellLog }).__shellLog;
      const scope = String(log.calls.find((c) => c.name === 'open_aux_window')!.args.busScope);
      new BroadcastChannel(`girandel-aux-window-bus-v1-${scope}`).postMessage({ type: 'video.export', request });
    }, request);
    // The capture takes 10 s; the encoding after it 300 frames of at least 61 ms, which on 2 cores
    // shared with the page's software WebGL was seen to take more than 3 minutes: the wait is 10.
    // A recording that does not end says how far it got: the frames sent, the last session command,
    // the animation frames the page was given over the last second and whether the sessions' process
    // was working; one that failed says so at once.
    const log = await waitUntil('the AVI session to answer the end of the recording', async () => {
      const seen = (await page.evaluate(() => (window as unknown as { __shellLog: ShellLog }).__shellLog)) as ShellLog;
      if (seen.calls.some((c) => c.name === 'finish_avi_encoding_session answered') || alerts.length > 0) return seen;
      throw new Error(`${seen.appends} frames sent; the last call ${seen.calls.at(-1)?.name ?? 'none'}; ${await animationFramesSeen(page)}; the sessions' process ${sessions.processState()}`);
    }, 600_000);
    assert.deepEqual(alerts, []);
    assert.deepEqual(log.calls.find((c) => c.name === 'finish_avi_encoding_session answered')!.args, { ok: true, value: true });
    assert.deepEqual(log.calls.find((c) => c.name === 'start_avi_encoding_session')!.args.width, 1280);

    const file = join(dir, 'Untitled.avi');
    const probe = JSON.parse(
      execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration:stream=codec_name,width,height', '-of', 'json', file], { encoding: 'utf8' }),
    ) as { format: { duration: string }; streams: { codec_name: string; width: number; height: number }[] };
    assert.equal(probe.streams[0].codec_name, 'msvideo1');
    assert.deepEqual([probe.streams[0].width, probe.streams[0].height], [1280, 720]);
    assert.equal(Number(probe.format.duration), 10);
    const sums = frameSums(file);
    assert.equal(sums.length, 300);
    const changed = sums.filter((sum, i) => i > 0 && sum !== sums[i - 1]).length;
    console.log(`# ${log.appends} frames captured and sent; ${changed} of the file's 300 differ from the one before`);
    // Each captured frame shows the train turned further, and each reaches the file: a capture that
    // kept its 30 frames a second gives 290 changes or more. Software WebGL on a loaded machine may
    // draw fewer frames than that; then every one of those it drew must be there.
    assert.ok(changed >= Math.min(290, log.appends - 1), `only ${changed} of 300 frames differ from the one before (${log.appends} captured)`);
    assert.deepEqual(alerts, []);
    assert.deepEqual(pageErrors(page), []);
  });
});
