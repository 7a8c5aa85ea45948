// The WebM duration patch on what Chromium's media recorder really writes, read back by ffprobe.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { patchWebmDuration } from '../src/video/webmDuration';
import { launchChromium, type BrowserSession } from './harness';

let session: BrowserSession;
const dir = mkdtempSync(join(tmpdir(), 'girandel-webm-'));
before(async () => {
  session = await launchChromium({ webgl: false });
});
after(async () => {
  await session?.close();
  rmSync(dir, { recursive: true, force: true });
});

interface Recorded {
  bytes: number[];
  mimeType: string;
}

/** Records a moving picture on a canvas for `ms`, as the page's WebM road does. */
async function record(mimeType: string, ms: number, timesliceMs?: number): Promise<Recorded> {
  const page = await session.context.newPage();
  try {
    // A script text, not a function: the test runner's transform would add helpers the page lacks.
    return (await page.evaluate(`(async () => {
      const mimeType = ${JSON.stringify(mimeType)};
      const canvas = document.createElement('canvas');
      canvas.width = 320;
      canvas.height = 180;
      const context = canvas.getContext('2d');
      const draw = (t) => {
        context.fillStyle = '#123';
        context.fillRect(0, 0, 320, 180);
        context.fillStyle = '#fc3';
        context.fillRect((t / 5) % 300, 60, 40, 60);
      };
      draw(0);
      const stream = canvas.captureStream(30);
      const recorder = new MediaRecorder(stream, { mimeType, videoBitsPerSecond: 2000000 });
      const chunks = [];
      recorder.ondataavailable = (e) => { if (e.data.size > 0) chunks.push(e.data); };
      const stopped = new Promise((resolve) => (recorder.onstop = resolve));
      recorder.start(${timesliceMs ?? 'undefined'});
      const start = performance.now();
      await new Promise((resolve) => {
        const step = (now) => {
          draw(now - start);
          if (now - start >= ${ms}) resolve();
          else requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      });
      recorder.stop();
      await stopped;
      for (const track of stream.getTracks()) track.stop();
      const bytes = new Uint8Array(await new Blob(chunks, { type: mimeType }).arrayBuffer());
      return { bytes: Array.from(bytes), mimeType };
    })()`)) as Recorded;
  } finally {
    await page.close();
  }
}

function probe(bytes: Uint8Array, name: string): { duration: string; frames: number; codec: string } {
  const file = join(dir, name);
  writeFileSync(file, bytes);
  const out = execFileSync(
    'ffprobe',
    ['-v', 'error', '-count_frames', '-select_streams', 'v:0', '-show_entries', 'format=duration:stream=codec_name,nb_read_frames', '-of', 'json', file],
    { encoding: 'utf8' },
  );
  const json = JSON.parse(out) as { format: { duration?: string }; streams: { codec_name: string; nb_read_frames: string }[] };
  // The whole file decodes without a complaint.
  const errors = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'null', '-'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  assert.equal(errors.trim(), '', `${name}: ffmpeg reported errors`);
  return { duration: json.format.duration ?? 'N/A', frames: Number(json.streams[0].nb_read_frames), codec: json.streams[0].codec_name };
}

/**
 * A recording ffprobe reads as it came from the recorder. Headless Chromium now and then hands over a
 * recording with zeros where its Segment should begin (byte 36, right after the EBML header), which no
 * reader takes; such a take says nothing about the patch, so it is recorded again.
 */
async function readableRecording(mimeType: string, codec: string, timeslice: number | undefined, ms: number) {
  const name = `before-${codec}-${timeslice ?? 0}-${ms}.webm`;
  for (let attempt = 1; ; attempt++) {
    const input = new Uint8Array((await record(mimeType, ms, timeslice)).bytes);
    try {
      return { input, before: probe(input, name) };
    } catch (error) {
      if (attempt === 3) throw error;
      console.log(`# ${name}: the recorder's own file is unreadable (${input.length} bytes), recording again`);
    }
  }
}

// The checks need a recording of more than ten frames. A busy machine draws and encodes fewer frames
// a second than the 30 asked for, so a short take may hold too few; the frames are counted in the
// recorder's own file, and a longer take is asked for until it holds enough. None of these lengths
// is the 2.5 s the patch writes.
const minFrames = 11;
const takeLengthsMs = [1200, 3600, 8000];

async function recordingOfEnoughFrames(mimeType: string, codec: string, timeslice: number | undefined) {
  let take: Awaited<ReturnType<typeof readableRecording>> | undefined;
  for (const ms of takeLengthsMs) {
    take = await readableRecording(mimeType, codec, timeslice, ms);
    if (take.before.frames >= minFrames) return take;
    console.log(`# ${codec}: a take of ${ms} ms holds ${take.before.frames} frames, fewer than ${minFrames}; recording longer`);
  }
  const { frames } = take!.before;
  assert.fail(frames === 0
    ? `this machine could not record at all: ${takeLengthsMs.at(-1)} ms of ${codec} hold no frame`
    : `this machine recorded only ${frames} frames in ${takeLengthsMs.at(-1)} ms of ${codec}, fewer than the ${minFrames} the checks need`);
}

describe('patchWebmDuration on recordings of headless Chromium', () => {
  for (const { mimeType, codec, timeslice } of [
    { mimeType: 'video/webm;codecs=vp8', codec: 'vp8', timeslice: undefined },
    { mimeType: 'video/webm;codecs=vp9', codec: 'vp9', timeslice: undefined },
    { mimeType: 'video/webm;codecs=vp8', codec: 'vp8', timeslice: 250 },
  ]) {
    it(`gives a ${codec} recording${timeslice ? ' made in slices' : ''} the requested length, changing nothing else`, async () => {
      const { input, before } = await recordingOfEnoughFrames(mimeType, codec, timeslice);
      // Whatever the recorder wrote or ffprobe estimates, it is not the length asked for.
      assert.notEqual(Number(before.duration), 2.5);
      assert.equal(before.codec, codec);

      const patched = patchWebmDuration(input, 2500);
      assert.notEqual(patched, input);
      // A recording made whole may carry a Duration already (overwritten in place); one made in slices
      // has none (inserted).
      if (timeslice) assert.equal(patched.length, input.length + 11);
      else assert.ok([input.length, input.length + 11].includes(patched.length), `length ${input.length} -> ${patched.length}`);
      const after = probe(patched, `after-${codec}-${timeslice ?? 0}.webm`);
      assert.equal(Number(after.duration), 2.5);
      assert.equal(after.codec, codec);
      assert.equal(after.frames, before.frames);
      assert.ok(after.frames >= minFrames, `only ${after.frames} frames recorded`);

      // Patched again, the Duration now present is overwritten in place.
      const again = patchWebmDuration(patched, 1234);
      assert.equal(again.length, patched.length);
      assert.equal(Number(probe(again, `again-${codec}-${timeslice ?? 0}.webm`).duration), 1.234);
    });
  }
});
