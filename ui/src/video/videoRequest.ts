// The recording settings that travel between the save-video window and the main page, the rules that
// make any such record valid, and the reading of the video messages on the window bus.

import type { VideoEncoderOption } from '../bridge/nativeCommands';

export type { VideoEncoderOption };

export type VideoFormat = 'webm' | 'avi';
export type VideoEncoderId = 'msvc' | 'x264vfw';
export type VideoQuality = 'standard' | 'high';
export type VideoFrameMode = 'render' | 'center16x9';

export interface VideoRequest {
  format: VideoFormat;
  /** 1 to 600, fractions allowed. */
  durationSeconds: number;
  encoder: VideoEncoderId;
  quality: VideoQuality;
  frameMode: VideoFrameMode;
  /** Restart the animation from its initial phase before recording. */
  recordFromStart: boolean;
}

export interface VideoWindowState {
  lang: string;
  request: VideoRequest;
  encoders: VideoEncoderOption[];
}

export const minVideoSeconds = 1;
export const maxVideoSeconds = 600;
const defaultVideoSeconds = 5;

export const defaultVideoRequest: Readonly<VideoRequest> = Object.freeze({
  format: 'webm',
  durationSeconds: defaultVideoSeconds,
  encoder: 'msvc',
  quality: 'standard',
  frameMode: 'render',
  recordFromStart: false,
});

/** Used in web mode and whenever the desktop program lists no encoder; English in both languages. */
export const defaultVideoEncoders: readonly Readonly<VideoEncoderOption>[] = Object.freeze([
  Object.freeze({ id: 'msvc', label: 'Standard quality (smaller file)' } as const),
  Object.freeze({ id: 'x264vfw', label: 'High quality (larger file)' } as const),
]);

const field = (value: unknown, key: string): unknown =>
  value !== null && typeof value === 'object' ? (value as Record<string, unknown>)[key] : undefined;

/**
 * Known ids with a label that is not blank, each id once (the first wins), labels trimmed; an "msvc"
 * entry is always there, first when it had to be added.
 */
export function normalizeVideoEncoders(list: unknown): VideoEncoderOption[] {
  const kept: VideoEncoderOption[] = [];
  if (Array.isArray(list)) {
    for (const entry of list) {
      const id = field(entry, 'id');
      const label = field(entry, 'label');
      if (id !== 'msvc' && id !== 'x264vfw') continue;
      if (typeof label !== 'string' || label.trim() === '') continue;
      if (kept.some((k) => k.id === id)) continue;
      kept.push({ id, label: label.trim() });
    }
  }
  if (!kept.some((k) => k.id === 'msvc')) kept.unshift({ ...defaultVideoEncoders[0] });
  return kept;
}

/** A finite duration held within 1 to 600 seconds; anything else is 5. */
export function clampVideoSeconds(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return defaultVideoSeconds;
  return Math.min(maxVideoSeconds, Math.max(minVideoSeconds, value));
}

/** Any value made into a valid request whose encoder is one of `encoders` (cleaned first). */
export function normalizeVideoRequest(request: unknown, encoders: unknown): VideoRequest {
  const list = normalizeVideoEncoders(encoders);
  const encoder = field(request, 'encoder');
  const listed = list.find((e) => e.id === encoder);
  return {
    format: field(request, 'format') === 'avi' ? 'avi' : 'webm',
    durationSeconds: clampVideoSeconds(field(request, 'durationSeconds')),
    encoder: listed ? listed.id : list[0].id,
    quality: field(request, 'quality') === 'high' ? 'high' : 'standard',
    frameMode: field(request, 'frameMode') === 'center16x9' ? 'center16x9' : 'render',
    recordFromStart: field(request, 'recordFromStart') === true,
  };
}

/**
 * The duration field's text as a number of seconds: trimmed, a decimal comma taken as a point; null
 * (keep the stored value) when it is empty or no finite number. Clamping waits for the request.
 */
export function parseDurationText(text: string): number | null {
  const trimmed = text.trim().replace(',', '.');
  if (trimmed === '') return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

/** The video messages of the window bus, read and made valid. */
export type VideoBusMessage =
  | { type: 'video.request' }
  | { type: 'video.state'; state: VideoWindowState }
  | { type: 'video.export'; request: VideoRequest };

/**
 * A bus message of the video area, with its payload made valid, or null for anything else (other
 * areas, unknown types, no object). A state's request is checked against the state's own encoders;
 * an exported request only against the known ids, since the receiver narrows it to its own list.
 */
export function readVideoBusMessage(message: unknown): VideoBusMessage | null {
  const type = field(message, 'type');
  if (type === 'video.request') return { type };
  if (type === 'video.state') {
    const state = field(message, 'state');
    if (state === null || typeof state !== 'object') return null;
    const rawEncoders = field(state, 'encoders');
    const encoders = normalizeVideoEncoders(rawEncoders === undefined ? defaultVideoEncoders : rawEncoders);
    const lang = field(state, 'lang');
    return {
      type,
      state: {
        lang: typeof lang === 'string' ? lang : 'pt',
        request: normalizeVideoRequest(field(state, 'request'), encoders),
        encoders,
      },
    };
  }
  if (type === 'video.export') {
    const request = field(message, 'request');
    if (request === null || typeof request !== 'object') return null;
    return { type, request: normalizeVideoRequest(request, defaultVideoEncoders) };
  }
  return null;
}
