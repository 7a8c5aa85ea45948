// The numbers of a recording: presets, what part of the view is captured at what size, how long it
// runs, the pacing of the capture and the badge's clock.

import type { Language } from '../core/textDictionary';
import { projectBaseName } from '../core/fileNames';
import { defaultVideoEncoders, normalizeVideoRequest, type VideoFormat, type VideoQuality, type VideoRequest } from './videoRequest';

export interface VideoPreset {
  targetWidth: number;
  targetHeight: number;
  /** Bits per second asked of the browser's recorder. */
  webmBitrate: number;
  jpegQualityAviMsvc: number;
  jpegQualityAviX264: number;
}

export const videoPresets: Readonly<Record<VideoQuality, Readonly<VideoPreset>>> = {
  standard: { targetWidth: 1280, targetHeight: 720, webmBitrate: 7_000_000, jpegQualityAviMsvc: 0.8, jpegQualityAviX264: 0.88 },
  high: { targetWidth: 1920, targetHeight: 1080, webmBitrate: 14_000_000, jpegQualityAviMsvc: 0.9, jpegQualityAviX264: 0.95 },
};

export const captureAreaFraction = 0.98;
export const captureFps = 30;
export const frameIntervalMs = 1000 / captureFps;
/** Animation frames waited at most for the view to show something other than black. */
export const maxPictureWaitFrames = 24;
/** Leading black frames dropped at most from a frame capture. */
export const maxLeadingBlackFrames = 6;
export const pacingToleranceMs = 0.5;

export interface CaptureRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The capture rectangle in percent of the canvas, for the red guide frame. */
export interface GuideRect {
  leftPct: number;
  topPct: number;
  widthPct: number;
  heightPct: number;
}

export interface RecordingOverlay {
  startedAtMs: number;
  durationSeconds: number;
  guideRect: GuideRect | null;
}

/** The request as a recording reads it: anything missing or unknown takes its default. */
export const readRecordingRequest = (request: unknown): VideoRequest => normalizeVideoRequest(request, defaultVideoEncoders);

/** The largest 16:9 rectangle within 98 % of the canvas, centred, in whole pixels. */
export function centeredCaptureRect(width: number, height: number): CaptureRect {
  const availableWidth = width * captureAreaFraction;
  const availableHeight = height * captureAreaFraction;
  let w = availableWidth;
  let h = w / (16 / 9);
  if (h > availableHeight) {
    h = availableHeight;
    w = h * (16 / 9);
  }
  const rw = Math.max(2, Math.floor(w));
  const rh = Math.max(2, Math.floor(h));
  const x = Math.max(0, Math.floor((width - rw) / 2));
  const y = Math.max(0, Math.floor((height - rh) / 2));
  return { x, y, width: Math.min(rw, width - x), height: Math.min(rh, height - y) };
}

export interface CaptureGeometry {
  rect: CaptureRect;
  outputWidth: number;
  outputHeight: number;
  guideRect: GuideRect | null;
}

/** What is captured of a canvas of the given pixel size, and at what size it is written. */
export function captureGeometry(canvasWidth: number, canvasHeight: number, request: VideoRequest): CaptureGeometry {
  const w = Math.max(2, Math.floor(canvasWidth));
  const h = Math.max(2, Math.floor(canvasHeight));
  if (request.frameMode !== 'center16x9') {
    return { rect: { x: 0, y: 0, width: w, height: h }, outputWidth: w, outputHeight: h, guideRect: null };
  }
  const rect = centeredCaptureRect(w, h);
  const preset = videoPresets[request.quality];
  return {
    rect,
    outputWidth: preset.targetWidth,
    outputHeight: preset.targetHeight,
    guideRect: {
      leftPct: (rect.x / w) * 100,
      topPct: (rect.y / h) * 100,
      widthPct: (rect.width / w) * 100,
      heightPct: (rect.height / h) * 100,
    },
  };
}

/** An odd side loses one pixel; x264 and the 4:2:0 encoders take even sizes only. */
export const evenSize = (size: number): number => (size % 2 === 1 ? size - 1 : size);

/** The recorded length in milliseconds, at least 100. */
export const recordingDurationMs = (durationSeconds: number): number => Math.max(100, Math.round(durationSeconds * 1000));

/** MM:SS.t, tenths cut (not rounded) and never below zero. */
export function formatRecordingTime(seconds: number): string {
  const tenths = Math.max(0, Math.floor(seconds * 10 + Number.EPSILON));
  const minutes = Math.floor(tenths / 600);
  const secs = Math.floor((tenths % 600) / 10);
  return `${String(minutes).padStart(2, '0')}:${String(secs).padStart(2, '0')}.${tenths % 10}`;
}

/** The elapsed seconds the badge shows, held within 0 and the recording's length. */
export function overlayElapsedSeconds(overlay: RecordingOverlay, clockMs: number): number {
  const elapsed = (clockMs - overlay.startedAtMs) / 1000;
  return Math.min(overlay.durationSeconds, Math.max(0, Number.isFinite(elapsed) ? elapsed : 0));
}

/** The text after the first "base64," of a data URL, trimmed; null when there is none. */
export function base64FromDataUrl(url: string): string | null {
  const marker = 'base64,';
  const at = url.indexOf(marker);
  if (at < 0) return null;
  const rest = url.slice(at + marker.length).trim();
  return rest === '' ? null : rest;
}

/** The proposed file name: the project's name without its extension, or "Untitled" / "Sem Título". */
export const videoFileName = (format: VideoFormat, filePath: string | null, lang: Language): string =>
  `${projectBaseName(filePath, lang)}.${format === 'avi' ? 'avi' : 'webm'}`;

export const videoCancelMarker = '__video_export_canceled__';

export const makeVideoCancelError = (): Error => new Error(videoCancelMarker);

export const isVideoCancelError = (error: unknown): boolean => error instanceof Error && error.message === videoCancelMarker;

/**
 * Paces a capture at 30 frames per second against a clock, never more than one frame per animation
 * frame: a frame is due once the clock reaches the due time (with a little tolerance); a capture that
 * fell more than two intervals behind starts again one interval after now instead of catching up.
 */
export class FramePacer {
  private due: number;

  constructor(startMs: number) {
    this.due = startMs;
  }

  isDue(nowMs: number): boolean {
    return nowMs + pacingToleranceMs >= this.due;
  }

  /** After a frame was taken at `nowMs`. */
  taken(nowMs: number): void {
    this.due += frameIntervalMs;
    if (nowMs - this.due > 2 * frameIntervalMs) this.due = nowMs + frameIntervalMs;
  }

  /** After a frame was dropped: its slot is used up all the same. */
  skipped(): void {
    this.due += frameIntervalMs;
  }
}
