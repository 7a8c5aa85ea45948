// Records the running 3D view into a video file. AVI: JPEG frames captured from the view's canvas go
// to a native encoding session while the capture runs; the session keeps them and, once finished
// with the recording's length, writes the file's frames chosen evenly from those captured. WebM: the browser's media recorder records a
// copy canvas; where the browser records no WebM (WebKitGTK), the desktop program encodes the same
// captured frames itself. The whole recording is one call that never rejects.

import type { Language } from '../core/textDictionary';
import {
  abortAviEncodingSession,
  abortWebmEncodingSession,
  appendAviEncodingFrame,
  appendWebmEncodingFrame,
  finishAviEncodingSession,
  finishWebmEncodingSession,
  pickBinaryFileSavePathDialog,
  saveBinaryFileToPath,
  startAviEncodingSession,
  startWebmEncodingSession,
  type BinaryFileFilter,
} from '../bridge/nativeCommands';
import { describeError, isDesktopShell } from '../bridge/shellInvoke';
import { FrameSender } from './frameSender';
import {
  FramePacer,
  base64FromDataUrl,
  captureFps,
  captureGeometry,
  evenSize,
  isVideoCancelError,
  makeVideoCancelError,
  maxLeadingBlackFrames,
  maxPictureWaitFrames,
  readRecordingRequest,
  recordingDurationMs,
  videoFileName,
  videoPresets,
  type CaptureGeometry,
  type CaptureRect,
  type RecordingOverlay,
} from './recordingPlan';
import { aviRoadTexts, nativeWebmRoadTexts, recordingFailureAlert, recordingTexts, type FrameRoadTexts } from './recordingTexts';
import type { VideoRequest } from './videoRequest';
import { patchWebmDuration } from './webmDuration';

/** What a recording needs of the editor. */
export interface RecordingHost {
  lang(): Language;
  filePath(): string | null;
  renderCanvas(): HTMLCanvasElement | null;
  isRecording(): boolean;
  setRecording(recording: boolean): void;
  setOverlay(overlay: RecordingOverlay | null): void;
  restartFromBeginning(): void;
  readonly cancel: { current: boolean };
}

/** One kind of native encoding session. */
export interface FrameSessionCommands {
  start(path: string, width: number, height: number, fps: number, encoder: string): Promise<number>;
  append(sessionId: number, frameJpegBase64: string): Promise<boolean>;
  finish(sessionId: number, playbackDurationMs: number): Promise<boolean>;
  abort(sessionId: number): Promise<boolean>;
}

export type RecorderFactory = (stream: MediaStream, options: MediaRecorderOptions) => MediaRecorder;

/** The browser and the desktop program as a recording uses them; tests pass their own. */
export interface RecordingSeams {
  desktop(): boolean;
  alert(text: string): void;
  now(): number;
  nextAnimationFrame(): Promise<void>;
  createCanvas(width: number, height: number): HTMLCanvasElement;
  pickSavePath(fileName: string, filter: BinaryFileFilter): Promise<string | null>;
  saveBytes(path: string, bytes: Uint8Array): Promise<boolean>;
  avi: FrameSessionCommands;
  webm: FrameSessionCommands;
  /** The WebM type the browser's recorder takes, or null when it records no WebM. */
  webmMimeType(): string | null;
  createRecorder: RecorderFactory;
}

const webmTypes = ['video/webm;codecs=vp8', 'video/webm;codecs=vp9', 'video/webm'];

/** The first WebM type the browser's media recorder supports; null without one (or a recorder). */
export function pickWebmMimeType(scope: object = globalThis): string | null {
  try {
    const recorder = (scope as { MediaRecorder?: { isTypeSupported?: (type: string) => boolean } }).MediaRecorder;
    if (typeof recorder?.isTypeSupported !== 'function') return null;
    return webmTypes.find((type) => recorder.isTypeSupported!(type)) ?? null;
  } catch {
    return null;
  }
}

export const nextAnimationFrame = (): Promise<void> => new Promise((resolve) => requestAnimationFrame(() => resolve()));

export function browserRecordingSeams(): RecordingSeams {
  return {
    desktop: () => isDesktopShell(),
    alert: (text) => window.alert(text),
    now: () => performance.now(),
    nextAnimationFrame,
    createCanvas(width, height) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      return canvas;
    },
    pickSavePath: pickBinaryFileSavePathDialog,
    saveBytes: saveBinaryFileToPath,
    avi: {
      start: startAviEncodingSession,
      append: appendAviEncodingFrame,
      finish: finishAviEncodingSession,
      abort: abortAviEncodingSession,
    },
    webm: {
      // The WebM encoder's one setting is the quality.
      start: (path, width, height, fps, quality) => startWebmEncodingSession(path, width, height, fps, quality),
      append: appendWebmEncodingFrame,
      finish: finishWebmEncodingSession,
      abort: abortWebmEncodingSession,
    },
    webmMimeType: () => pickWebmMimeType(),
    createRecorder: (stream, options) => new MediaRecorder(stream, options),
  };
}

/** Answers whether a region of a picture is black, from a 4 × 4 sample made once per recording. */
export type BlackTest = (source: CanvasImageSource, rect?: CaptureRect) => boolean;

export function blackTest(seams: Pick<RecordingSeams, 'createCanvas'>): BlackTest {
  let context: CanvasRenderingContext2D | null = null;
  try {
    context = seams.createCanvas(4, 4).getContext('2d', { willReadFrequently: true });
  } catch {
    context = null;
  }
  return (source, rect) => {
    if (!context) return false;
    const area = rect ?? { x: 0, y: 0, width: (source as { width: number }).width, height: (source as { height: number }).height };
    if (!(area.width > 0 && area.height > 0)) return false;
    context.clearRect(0, 0, 4, 4);
    context.drawImage(source, area.x, area.y, area.width, area.height, 0, 0, 4, 4);
    const data = context.getImageData(0, 0, 4, 4).data;
    let luma = 0;
    for (let i = 0; i < 64; i += 4) luma += 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
    return luma / 16 < 2;
  };
}

interface Recording {
  host: RecordingHost;
  seams: RecordingSeams;
  request: VideoRequest;
  path: string;
  canvas: HTMLCanvasElement;
  geometry: CaptureGeometry;
  isBlack: BlackTest;
  lang: Language;
  /** What the ending must stop whatever happened. */
  cleanup: { recorder: MediaRecorder | null; stream: MediaStream | null };
}

function checkCancel(host: RecordingHost): void {
  if (host.cancel.current) throw makeVideoCancelError();
}

function drawCapture(context: CanvasRenderingContext2D, recording: Recording, width: number, height: number): void {
  const { x, y, width: w, height: h } = recording.geometry.rect;
  context.drawImage(recording.canvas, x, y, w, h, 0, 0, width, height);
}

/** Frames to a native session, each captured frame appended once while the capture runs; the session is aborted unless finished. */
interface FrameRoad {
  commands: FrameSessionCommands;
  texts: FrameRoadTexts;
  encoder: string;
  jpegQuality: number;
  /** The encoder takes even sizes only. */
  evenSides: boolean;
}

async function recordFrames(recording: Recording, { commands, texts, encoder, jpegQuality, evenSides }: FrameRoad) {
  const { host, seams, request } = recording;
  const width = evenSides ? evenSize(recording.geometry.outputWidth) : recording.geometry.outputWidth;
  const height = evenSides ? evenSize(recording.geometry.outputHeight) : recording.geometry.outputHeight;
  const capture = seams.createCanvas(width, height);
  const context = capture.getContext('2d');
  if (!context) throw new Error(texts.captureContext);

  checkCancel(host);
  const sessionId = await commands.start(recording.path, width, height, captureFps, encoder);
  if (!(sessionId > 0)) throw new Error(texts.startFailed);
  let finished = false;
  // The program stores each frame as it comes and encodes them all once the recording is finished,
  // so the capture goes on at its own pace; a second of frames may wait here for the bridge.
  const sender = new FrameSender<string>({
    append: (frame) => commands.append(sessionId, frame),
    isCancelled: () => host.cancel.current,
    appendFailedText: texts.appendFailed,
    maxQueued: captureFps,
  });
  try {
    const durationMs = recordingDurationMs(request.durationSeconds);
    const t0 = seams.now();
    host.setOverlay({ startedAtMs: t0, durationSeconds: request.durationSeconds, guideRect: recording.geometry.guideRect });
    const pacer = new FramePacer(t0);
    let captured = 0;
    let skipped = 0;
    for (;;) {
      await seams.nextAnimationFrame();
      checkCancel(host);
      sender.check();
      const now = seams.now();
      if (now - t0 >= durationMs) break;
      if (!pacer.isDue(now)) continue;
      drawCapture(context, recording, width, height);
      if (captured === 0 && skipped < maxLeadingBlackFrames && recording.isBlack(capture)) {
        skipped += 1;
        pacer.skipped();
        continue;
      }
      const frame = base64FromDataUrl(capture.toDataURL('image/jpeg', jpegQuality));
      if (frame === null) throw new Error(texts.encodeFrame);
      captured += 1;
      pacer.taken(now);
      await sender.send(frame);
    }
    checkCancel(host);
    host.setOverlay(null);
    if (captured === 0) throw new Error(texts.noFrames);
    await sender.flush();
    checkCancel(host);
    if ((await commands.finish(sessionId, durationMs)) !== true) throw new Error(texts.finishFailed);
    finished = true;
  } finally {
    if (!finished) {
      try {
        await sender.halt();
        await commands.abort(sessionId);
      } catch (error) {
        console.error('Could not abort the video session.', error);
      }
    }
  }
}

/** The browser's media recorder on a copy canvas, then the duration written into the file. */
async function recordWebm(recording: Recording, mimeType: string) {
  const { host, seams, request, lang } = recording;
  const texts = recordingTexts[lang];
  const { outputWidth: width, outputHeight: height } = recording.geometry;
  const copy = seams.createCanvas(width, height);
  const context = copy.getContext('2d');
  if (!context) throw new Error(texts.videoContext);
  drawCapture(context, recording, width, height);
  const stream = copy.captureStream(captureFps);
  recording.cleanup.stream = stream;
  const recorder = seams.createRecorder(stream, { mimeType, videoBitsPerSecond: videoPresets[request.quality].webmBitrate });
  recording.cleanup.recorder = recorder;
  const chunks: Blob[] = [];
  let failed = false;
  recorder.ondataavailable = (event) => {
    if (event.data && event.data.size > 0) chunks.push(event.data);
  };
  const ended = new Promise<void>((resolve, reject) => {
    recorder.onstop = () => resolve();
    recorder.onerror = () => {
      failed = true;
      reject(new Error(texts.mediaRecorderFailed));
    };
  });
  // Awaited only at the end; a failure before then is seen through `failed`.
  ended.catch(() => undefined);

  const durationMs = recordingDurationMs(request.durationSeconds);
  const t0 = seams.now();
  host.setOverlay({ startedAtMs: t0, durationSeconds: request.durationSeconds, guideRect: recording.geometry.guideRect });
  checkCancel(host);
  recorder.start();
  const pacer = new FramePacer(t0);
  for (;;) {
    await seams.nextAnimationFrame();
    checkCancel(host);
    if (failed) await ended;
    const now = seams.now();
    if (now - t0 >= durationMs) break;
    if (!pacer.isDue(now)) continue;
    drawCapture(context, recording, width, height);
    pacer.taken(now);
  }
  checkCancel(host);
  host.setOverlay(null);
  if (recorder.state !== 'inactive') recorder.stop();
  await ended;
  checkCancel(host);

  const blob = new Blob(chunks, { type: mimeType });
  chunks.length = 0;
  if (blob.size === 0) throw new Error(texts.noVideoData);
  const bytes = patchWebmDuration(new Uint8Array(await blob.arrayBuffer()), durationMs);
  checkCancel(host);
  if (!(await seams.saveBytes(recording.path, bytes))) throw new Error(texts.saveFailed);
}

function endRecording(recording: Recording): void {
  const { recorder, stream } = recording.cleanup;
  try {
    if (recorder && recorder.state !== 'inactive') recorder.stop();
  } catch {
    // Stopping is all that is left to do; nothing to report.
  }
  try {
    for (const track of stream?.getTracks() ?? []) track.stop();
  } catch {
    // As above.
  }
}

/**
 * Records the view as the request says. True when the file was written; false when refused,
 * cancelled or failed (failures are shown first).
 */
export async function exportVideo(rawRequest: unknown, host: RecordingHost, seams: RecordingSeams = browserRecordingSeams()): Promise<boolean> {
  try {
    if (host.isRecording()) return false;
    const lang = host.lang();
    const texts = recordingTexts[lang];
    if (!seams.desktop()) {
      seams.alert(texts.desktopOnly);
      return false;
    }
    const canvas = host.renderCanvas();
    if (!canvas) {
      seams.alert(texts.canvasNotReady);
      return false;
    }
    const request = readRecordingRequest(rawRequest);
    host.cancel.current = false;
    const avi = request.format === 'avi';
    const filter: BinaryFileFilter = avi ? { filterName: 'AVI', filterExtensions: ['avi'] } : { filterName: 'WEBM', filterExtensions: ['webm'] };
    const path = await seams.pickSavePath(videoFileName(request.format, host.filePath(), lang), filter);
    if (!path) return false;
    return await record({
      host,
      seams,
      request,
      path,
      canvas,
      geometry: captureGeometry(canvas.width, canvas.height, request),
      isBlack: blackTest(seams),
      lang,
      cleanup: { recorder: null, stream: null },
    });
  } catch (error) {
    // Nothing above is expected to throw; the promise still never rejects.
    console.error('Video export could not start.', error);
    return false;
  }
}

async function record(recording: Recording): Promise<boolean> {
  const { host, seams, request, lang } = recording;
  host.setRecording(true);
  try {
    checkCancel(host);
    if (request.recordFromStart) {
      host.restartFromBeginning();
      await seams.nextAnimationFrame();
      await seams.nextAnimationFrame();
      checkCancel(host);
    }
    for (let i = 0; i < maxPictureWaitFrames; i += 1) {
      await seams.nextAnimationFrame();
      checkCancel(host);
      if (!recording.isBlack(recording.canvas, recording.geometry.rect)) break;
    }
    checkCancel(host);
    // The view draws at full resolution while a recording runs; its canvas may have grown since.
    recording.geometry = captureGeometry(recording.canvas.width, recording.canvas.height, request);

    const preset = videoPresets[request.quality];
    if (request.format === 'avi') {
      const x264 = request.encoder === 'x264vfw';
      await recordFrames(recording, {
        commands: seams.avi,
        texts: aviRoadTexts[lang],
        encoder: request.encoder,
        jpegQuality: x264 ? preset.jpegQualityAviX264 : preset.jpegQualityAviMsvc,
        evenSides: x264,
      });
    } else {
      const mimeType = seams.webmMimeType();
      if (mimeType) await recordWebm(recording, mimeType);
      // The desktop program's own encoder re-encodes the frames, so they go at the higher JPEG quality.
      else await recordFrames(recording, { commands: seams.webm, texts: nativeWebmRoadTexts[lang], encoder: request.quality, jpegQuality: preset.jpegQualityAviX264, evenSides: false });
    }
    return true;
  } catch (error) {
    if (isVideoCancelError(error)) return false;
    console.error('Video export failed.', error);
    seams.alert(recordingFailureAlert(lang, describeError(error)));
    return false;
  } finally {
    host.setOverlay(null);
    endRecording(recording);
    host.cancel.current = false;
    host.setRecording(false);
  }
}
