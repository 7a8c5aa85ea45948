import { describe, expect, it } from 'vitest';
import {
  FramePacer,
  base64FromDataUrl,
  captureGeometry,
  centeredCaptureRect,
  formatRecordingTime,
  frameIntervalMs,
  isVideoCancelError,
  makeVideoCancelError,
  overlayElapsedSeconds,
  readRecordingRequest,
  recordingDurationMs,
  videoFileName,
} from './recordingPlan';

describe('capture geometry', () => {
  it('takes the centred 16:9 area of a square canvas and shows it as a guide in percent', () => {
    const request = readRecordingRequest({ frameMode: 'center16x9', quality: 'high' });
    const g = captureGeometry(1000, 1000, request);
    expect(g.rect).toEqual({ x: 10, y: 224, width: 980, height: 551 });
    expect([g.outputWidth, g.outputHeight]).toEqual([1920, 1080]);
    const pct = g.guideRect!;
    expect(pct.leftPct).toBeCloseTo(1, 10);
    expect(pct.topPct).toBeCloseTo(22.4, 10);
    expect(pct.widthPct).toBeCloseTo(98, 10);
    expect(pct.heightPct).toBeCloseTo(55.1, 10);
  });

  it.each([
    { size: [1920, 400], rect: { x: 612, y: 4, width: 696, height: 392 } },
    { size: [1280, 720], rect: { x: 13, y: 7, width: 1254, height: 705 } },
    { size: [2, 2], rect: { x: 0, y: 0, width: 2, height: 2 } },
  ])('fits the 16:9 area within 98 % of $size', ({ size, rect }) => {
    expect(centeredCaptureRect(size[0], size[1])).toEqual(rect);
  });

  it('captures the whole canvas at its own size for "render", with no guide', () => {
    const g = captureGeometry(1001.7, 601.2, readRecordingRequest({ frameMode: 'render', quality: 'high' }));
    expect(g).toEqual({ rect: { x: 0, y: 0, width: 1001, height: 601 }, outputWidth: 1001, outputHeight: 601, guideRect: null });
    expect(captureGeometry(0, 1, readRecordingRequest({})).rect).toEqual({ x: 0, y: 0, width: 2, height: 2 });
  });

  it('scales the centred area to the standard preset', () => {
    const g = captureGeometry(800, 600, readRecordingRequest({ frameMode: 'center16x9' }));
    expect([g.outputWidth, g.outputHeight]).toEqual([1280, 720]);
  });
});

describe('recording length', () => {
  it.each([
    { seconds: 0.4, ms: 1000 },
    { seconds: 900, ms: 600_000 },
    { seconds: 'x', ms: 5000 },
    { seconds: undefined, ms: 5000 },
    { seconds: 10, ms: 10_000 },
    { seconds: 1.0004, ms: 1000 },
    { seconds: 2.51, ms: 2510 },
  ])('$seconds s records $ms ms', ({ seconds, ms }) => {
    expect(recordingDurationMs(readRecordingRequest({ durationSeconds: seconds }).durationSeconds)).toBe(ms);
  });

  it('never asks for less than 100 ms', () => {
    expect(recordingDurationMs(0.01)).toBe(100);
  });
});

describe('texts of a recording', () => {
  it.each([
    [0, '00:00.0'],
    [65.25, '01:05.2'],
    [600, '10:00.0'],
    [0.3, '00:00.3'],
    [59.99, '00:59.9'],
    [-4, '00:00.0'],
  ])('formatRecordingTime(%j) is %s', (seconds, text) => {
    expect(formatRecordingTime(seconds)).toBe(text);
  });

  it('holds the badge clock within the recording', () => {
    const overlay = { startedAtMs: 1000, durationSeconds: 5, guideRect: null };
    expect(overlayElapsedSeconds(overlay, 500)).toBe(0);
    expect(overlayElapsedSeconds(overlay, 3500)).toBe(2.5);
    expect(overlayElapsedSeconds(overlay, 90_000)).toBe(5);
  });

  it.each([
    ['data:image/jpeg;base64,/9j/4AAQ ', '/9j/4AAQ'],
    ['data:image/jpeg;base64,', null],
    ['data:,', null],
    ['data:image/png;base64,abc;base64,def', 'abc;base64,def'],
  ])('base64FromDataUrl(%j) is %j', (url, want) => {
    expect(base64FromDataUrl(url)).toBe(want);
  });

  it.each([
    { path: '/home/ana/trem.girx', format: 'avi', lang: 'en', name: 'trem.avi' },
    { path: 'C:\\proj\\gears.v2.girx', format: 'webm', lang: 'en', name: 'gears.v2.webm' },
    { path: null, format: 'webm', lang: 'en', name: 'Untitled.webm' },
    { path: null, format: 'avi', lang: 'pt', name: 'Sem Título.avi' },
    { path: '/x/.girx', format: 'avi', lang: 'pt', name: '.girx.avi' },
    { path: '   ', format: 'avi', lang: 'en', name: 'Untitled.avi' },
  ] as const)('names the file of $path in $lang $name', ({ path, format, lang, name }) => {
    expect(videoFileName(format, path, lang)).toBe(name);
  });

  it('recognises exactly its own cancel error', () => {
    expect(isVideoCancelError(makeVideoCancelError())).toBe(true);
    expect(isVideoCancelError(new Error('Cancelled'))).toBe(false);
    expect(isVideoCancelError('__video_export_canceled__')).toBe(false);
  });
});

describe('FramePacer', () => {
  /** The times at which a capture on animation frames every `stepMs` takes frames during `spanMs`. */
  function taken(stepMs: number, spanMs: number): number[] {
    const pacer = new FramePacer(0);
    const times: number[] = [];
    for (let now = stepMs; now < spanMs; now += stepMs) {
      if (!pacer.isDue(now)) continue;
      times.push(now);
      pacer.taken(now);
    }
    return times;
  }

  it.each([
    { display: '60 Hz', step: 1000 / 60, min: 29, max: 31 },
    { display: '144 Hz', step: 1000 / 144, min: 29, max: 31 },
    { display: '240 Hz', step: 1000 / 240, min: 29, max: 31 },
    { display: '30 Hz', step: 1000 / 30, min: 29, max: 31 },
  ])('takes about 30 frames a second on a $display display', ({ step, min, max }) => {
    const count = taken(step, 1000).length;
    expect(count).toBeGreaterThanOrEqual(min);
    expect(count).toBeLessThanOrEqual(max);
  });

  it('takes every animation frame on a slow display and does not burst to catch up after a stall', () => {
    expect(taken(50, 1000).length).toBe(19);
    const pacer = new FramePacer(0);
    pacer.taken(0);
    // A 500 ms stall: one frame then, the next one interval later, not fifteen at once.
    expect(pacer.isDue(500)).toBe(true);
    pacer.taken(500);
    expect(pacer.isDue(510)).toBe(false);
    expect(pacer.isDue(500 + frameIntervalMs)).toBe(true);
  });

  it('uses up a slot for a skipped frame', () => {
    const pacer = new FramePacer(0);
    pacer.skipped();
    expect(pacer.isDue(10)).toBe(false);
    expect(pacer.isDue(frameIntervalMs)).toBe(true);
  });
});
