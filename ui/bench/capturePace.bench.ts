// The page's capture pace while it records a 1080p Microsoft Video 1 AVI through the desktop
// program's own sessions (e2e/sessionPipe.ts, the real encoder), against the same recording in a
// shell that drops every frame, in the same run, rounds alternating. Reported: frames captured per
// second in each, their ratio, the time from the end of the capture to the finished file, and the
// sessions' peak memory.
// Run: npm run bench:capture-pace [-- --seconds 10 --rounds 2 --frame-cost-ms 0 --viewport 1100x650]

import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openEditor, preferencesRecord, startEnvironment, stopEnvironment } from '../e2e/harness';
import { installPipeShell, startSessionPipe, type ShellLog } from '../e2e/sessionPipe';

const arg = (name: string, fallback: string) => {
  const at = process.argv.indexOf(`--${name}`);
  return at >= 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
};
const seconds = Number(arg('seconds', '10'));
const rounds = Number(arg('rounds', '2'));
const frameCostMs = Number(arg('frame-cost-ms', '0'));
const [viewWidth, viewHeight] = arg('viewport', '1100x650').split('x').map(Number);

interface Take {
  captured: number;
  finishMs: number;
  peakMb: number;
  fileMb: number;
}

async function record(discard: boolean): Promise<Take> {
  const dir = mkdtempSync(join(tmpdir(), 'girandel-capture-pace-'));
  const pipe = startSessionPipe(frameCostMs);
  const env = await startEnvironment();
  try {
    await installPipeShell(env.session.context, pipe, dir, discard);
    const preferences = JSON.stringify({ ...JSON.parse(preferencesRecord()), gearAppearance: 'solid', showPartsTree: false });
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': preferences } });
    await page.setViewportSize({ width: viewWidth, height: viewHeight });
    page.setDefaultTimeout(900_000);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: 'file.save_video' } })));
    await page.waitForFunction(() => (window as unknown as { __shellLog: ShellLog }).__shellLog.calls.some((c) => c.name === 'open_aux_window'));
    const request = { format: 'avi', durationSeconds: seconds, encoder: 'msvc', quality: 'high', frameMode: 'center16x9' };
    await page.evaluate((request) => {
      const log = (window as unknown as { __shellLog: ShellLog }).__shellLog;
      const scope = String(log.calls.find((c) => c.name === 'open_aux_window')!.args.busScope);
      new BroadcastChannel(`girandel-aux-window-bus-v1-${scope}`).postMessage({ type: 'video.export', request });
    }, request);
    // The capture has ended when the finish is asked for; the file is done when it is answered.
    await page.waitForFunction(() => (window as unknown as { __shellLog: ShellLog }).__shellLog.calls.some((c) => c.name === 'finish_avi_encoding_session'));
    const captureEnded = Date.now();
    await page.waitForFunction(() => (window as unknown as { __shellLog: ShellLog }).__shellLog.calls.some((c) => c.name === 'finish_avi_encoding_session answered'));
    const finishMs = Date.now() - captureEnded;
    const log = (await page.evaluate(() => (window as unknown as { __shellLog: ShellLog }).__shellLog)) as ShellLog;
    const answer = log.calls.find((c) => c.name === 'finish_avi_encoding_session answered')!.args;
    if (!discard && answer.ok !== true) throw new Error(`the finish answered ${JSON.stringify(answer)}`);
    let fileMb = 0;
    try {
      fileMb = statSync(join(dir, 'Untitled.avi')).size / 1e6;
    } catch {
      // No file when the frames were dropped.
    }
    return { captured: log.appends, finishMs, peakMb: pipe.peakRssMb(), fileMb };
  } finally {
    await stopEnvironment(env);
    pipe.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}

const kept: Take[] = [];
const dropped: Take[] = [];
for (let round = 0; round < rounds; round += 1) {
  for (const discard of round % 2 === 0 ? [false, true] : [true, false]) {
    const take = await record(discard);
    (discard ? dropped : kept).push(take);
    console.log(
      `round ${round + 1}, ${discard ? 'frames dropped' : 'frames encoded'}: ${(take.captured / seconds).toFixed(1)} frames/s captured` +
        (discard ? '' : `, file done ${(take.finishMs / 1000).toFixed(1)} s after the capture, ${take.fileMb.toFixed(0)} MB, sessions' peak memory ${take.peakMb.toFixed(0)} MiB`),
    );
  }
}
const rate = (takes: Take[]) => takes.reduce((sum, t) => sum + t.captured, 0) / (takes.length * seconds);
console.log(`${seconds} s at 1920 x 1080 from a ${viewWidth} x ${viewHeight} view, compressor cost ${frameCostMs > 0 ? `at least ${frameCostMs} ms` : 'its own'} a frame`);
console.log(`capture with the encoder: ${rate(kept).toFixed(2)} frames/s; with the frames dropped: ${rate(dropped).toFixed(2)} frames/s; ratio ${(rate(kept) / rate(dropped)).toFixed(3)}`);
console.log(`sessions' peak memory: ${Math.max(...kept.map((t) => t.peakMb)).toFixed(0)} MiB`);
