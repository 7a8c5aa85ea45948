// Memory of the page while it records the 3D view: a 1080p recording (the centred 16:9 area at the
// high preset, 1920 × 1080 frames) of 60 seconds, in headless Chromium on the built page, with a fake
// desktop program that takes each frame after a delay like a real encoder's and throws it away.
// Reported: the page's renderer memory (RSS) and its JavaScript heap, idle before the recording and
// at their peak during it, sampled every second.
// Run: npm run bench:video-memory [-- --seconds 60 --road avi|native-webm|webm --append-ms 20 --viewport 960x600]

import { readdirSync, readFileSync } from 'node:fs';
import { openEditor, preferencesRecord, startEnvironment, stopEnvironment } from '../e2e/harness';

const arg = (name: string, fallback: string) => {
  const at = process.argv.indexOf(`--${name}`);
  return at >= 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
};
const seconds = Number(arg('seconds', '60'));
const road = arg('road', 'avi');
const appendMs = Number(arg('append-ms', '20'));
// The frames are 1920 × 1080 whatever the view's size; a smaller view is cheaper to draw in software
// WebGL, so the page comes nearer the 30 frames a second it would capture with a GPU.
const [viewWidth, viewHeight] = arg('viewport', '960x600').split('x').map(Number);

/** Renderer processes started by this run's browser (the page's, without the browser's own UI). */
function rendererRssMb(): number {
  const parent = new Map<number, number>();
  const args = new Map<number, string>();
  for (const entry of readdirSync('/proc')) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(pid, Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      args.set(pid, readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
    } catch {
      // Gone meanwhile.
    }
  }
  const descends = (pid: number): boolean => {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) if (p === process.pid) return true;
    return false;
  };
  let kb = 0;
  for (const [pid, cmd] of args) {
    if (!cmd.includes('--type=renderer') || cmd.includes('--top-chrome-webui') || !descends(pid)) continue;
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      kb += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
    } catch {
      // Gone meanwhile.
    }
  }
  return kb / 1024;
}

const shellScript = `(() => {
  const log = { calls: [], frames: 0, frameChars: 0, saved: 0 };
  window.__benchLog = log;
  if (${JSON.stringify(road)} === 'native-webm') delete window.MediaRecorder;
  const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  window.__GIRANDEL_SHELL__ = {
    async invoke(name, args = {}) {
      if (name.startsWith('append_')) {
        log.frames += 1;
        log.frameChars = Math.max(log.frameChars, args.frameJpegBase64.length);
        await delay(${appendMs});
        return true;
      }
      log.calls.push({ name, args: name === 'save_binary_file_to_path' ? {} : args });
      if (name === 'save_binary_file_to_path') { log.saved = args.bytes.length; return true; }
      if (name === 'get_installer_selected_language' || name === 'take_launch_open_file') return null;
      if (name === 'get_app_version') return '1.2.4';
      if (name === 'get_installed_video_avi_encoders') return [];
      if (name === 'pick_binary_file_save_path_dialog') return '/tmp/bench.' + (name.includes('avi') ? 'avi' : 'video');
      if (name.startsWith('start_')) return 1;
      return true;
    },
  };
})()`;

const env = await startEnvironment();
try {
  await env.session.context.addInitScript(shellScript);
  const preferences = JSON.stringify({ ...JSON.parse(preferencesRecord()), gearAppearance: 'solid', showPartsTree: false });
  const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': preferences } });
  await page.setViewportSize({ width: viewWidth, height: viewHeight });
  page.setDefaultTimeout(600_000);
  const cdp = await env.session.context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const heapMb = async () => {
    const { metrics } = (await cdp.send('Performance.getMetrics')) as { metrics: { name: string; value: number }[] };
    return (metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0) / 2 ** 20;
  };
  const sample = async () => ({ rss: rendererRssMb(), heap: await heapMb() });
  const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

  await pause(5000);
  const idleSamples = [];
  for (let i = 0; i < 5; i++) {
    idleSamples.push(await sample());
    await pause(1000);
  }
  const idle = { rss: Math.max(...idleSamples.map((s) => s.rss)), heap: Math.max(...idleSamples.map((s) => s.heap)) };

  // File > Save video, then the save-video window's request, posted on the run's bus.
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: 'file.save_video' } })));
  await page.waitForFunction(() => (window as unknown as { __benchLog: { calls: { name: string }[] } }).__benchLog.calls.some((c) => c.name === 'open_aux_window'));
  const request = { format: road === 'avi' ? 'avi' : 'webm', durationSeconds: seconds, encoder: 'x264vfw', quality: 'high', frameMode: 'center16x9' };
  await page.evaluate((request) => {
    const log = (window as unknown as { __benchLog: { calls: { name: string; args: { busScope: string } }[] } }).__benchLog;
    const scope = log.calls.find((c) => c.name === 'open_aux_window')!.args.busScope;
    new BroadcastChannel(`girandel-aux-window-bus-v1-${scope}`).postMessage({ type: 'video.export', request });
  }, request);

  const started = Date.now();
  let peak = { rss: 0, heap: 0 };
  const done = () =>
    page.evaluate(() =>
      (window as unknown as { __benchLog: { calls: { name: string }[] } }).__benchLog.calls.some((c) => c.name.startsWith('finish_') || c.name === 'save_binary_file_to_path'),
    );
  while (!(await done())) {
    const s = await sample();
    if (process.env.GIRANDEL_BENCH_TRACE) console.log(JSON.stringify(await page.evaluate(() => {
      const l = (window as unknown as { __benchLog: { calls: { name: string }[]; frames: number } }).__benchLog;
      return { frames: l.frames, calls: l.calls.map((c) => c.name).slice(-3) };
    })), s);
    peak = { rss: Math.max(peak.rss, s.rss), heap: Math.max(peak.heap, s.heap) };
    if (Date.now() - started > (seconds * 10 + 240) * 1000) throw new Error('the recording did not end');
    await pause(1000);
  }
  const log = await page.evaluate(() => (window as unknown as { __benchLog: { frames: number; frameChars: number; saved: number } }).__benchLog);
  const canvas = await page.evaluate(() => {
    const c = document.querySelector('canvas[data-scene-ready="true"]') as HTMLCanvasElement;
    return `${c.width} x ${c.height}`;
  });
  console.log(`road ${road}, ${seconds} s at 1920 x 1080 from a ${canvas} view, appends taking ${appendMs} ms`);
  if (road === 'webm') console.log(`recorded ${(log.saved / 1e6).toFixed(1)} MB of WebM`);
  else console.log(`frames sent ${log.frames} (largest ${(log.frameChars / 1024).toFixed(0)} KiB of Base64), wall time ${((Date.now() - started) / 1000).toFixed(0)} s`);
  console.log(`renderer RSS: idle ${idle.rss.toFixed(0)} MB, peak ${peak.rss.toFixed(0)} MB, above idle ${(peak.rss - idle.rss).toFixed(0)} MB`);
  console.log(`JS heap:      idle ${idle.heap.toFixed(0)} MB, peak ${peak.heap.toFixed(0)} MB, above idle ${(peak.heap - idle.heap).toFixed(0)} MB`);
} finally {
  await stopEnvironment(env);
}
