import { describe, expect, it } from 'vitest';
import {
  defaultVideoEncoders,
  defaultVideoRequest,
  normalizeVideoEncoders,
  normalizeVideoRequest,
  parseDurationText,
  readVideoBusMessage,
} from './videoRequest';

const x264Native = { id: 'x264vfw', label: 'x264vfw - H.264/MPEG-4 AVC codec (x264)' };
const msvcNative = { id: 'msvc', label: 'Microsoft Video 1 - Low Resolution (MSVC)' };

describe('normalizeVideoEncoders', () => {
  it.each([
    { name: 'a native list is kept as it is', list: [msvcNative, x264Native], want: [msvcNative, x264Native] },
    {
      name: 'only x264vfw with spaces: the default msvc entry first, the label trimmed',
      list: [{ id: 'x264vfw', label: '  x264 (H.264)  ' }],
      want: [defaultVideoEncoders[0], { id: 'x264vfw', label: 'x264 (H.264)' }],
    },
    { name: 'two msvc entries keep the first', list: [msvcNative, { id: 'msvc', label: 'other' }], want: [msvcNative] },
    {
      name: 'blank labels, unknown ids and non-objects are dropped',
      list: [{ id: 'msvc', label: '   ' }, { id: 'h264', label: 'x' }, null, 'msvc', { id: 'x264vfw', label: 7 }, x264Native],
      want: [defaultVideoEncoders[0], x264Native],
    },
    { name: 'ids differing in case are unknown', list: [{ id: 'MSVC', label: 'm' }], want: [defaultVideoEncoders[0]] },
    { name: 'an empty list', list: [], want: [defaultVideoEncoders[0]] },
    { name: 'not a list', list: { id: 'msvc', label: 'm' }, want: [defaultVideoEncoders[0]] },
  ])('$name', ({ list, want }) => {
    expect(normalizeVideoEncoders(list)).toEqual(want);
  });

  it('keeps only the entries\' id and label', () => {
    expect(normalizeVideoEncoders([{ ...msvcNative, extra: 1 }])).toEqual([msvcNative]);
  });
});

describe('normalizeVideoRequest', () => {
  const both = [msvcNative, x264Native];
  it.each([
    { name: 'the defaults from nothing', request: undefined, encoders: both, want: defaultVideoRequest },
    {
      name: 'a full valid request',
      request: { format: 'avi', durationSeconds: 12.5, encoder: 'x264vfw', quality: 'high', frameMode: 'center16x9', recordFromStart: true },
      encoders: both,
      want: { format: 'avi', durationSeconds: 12.5, encoder: 'x264vfw', quality: 'high', frameMode: 'center16x9', recordFromStart: true },
    },
    { name: '0.2 s becomes 1', request: { durationSeconds: 0.2 }, encoders: both, want: { ...defaultVideoRequest, durationSeconds: 1 } },
    { name: '1000 s becomes 600', request: { durationSeconds: 1000 }, encoders: both, want: { ...defaultVideoRequest, durationSeconds: 600 } },
    { name: 'a text duration becomes 5', request: { durationSeconds: '12' }, encoders: both, want: defaultVideoRequest },
    { name: 'an infinite duration becomes 5', request: { durationSeconds: Infinity }, encoders: both, want: defaultVideoRequest },
    {
      name: 'x264vfw against a list of msvc only becomes msvc',
      request: { encoder: 'x264vfw' },
      encoders: [msvcNative],
      want: { ...defaultVideoRequest, encoder: 'msvc' },
    },
    {
      name: 'values that only look right fall back',
      request: { format: 'AVI', quality: 'HIGH', frameMode: 'center', recordFromStart: 'true', encoder: 'X264VFW' },
      encoders: both,
      want: defaultVideoRequest,
    },
  ])('$name', ({ request, encoders, want }) => {
    expect(normalizeVideoRequest(request, encoders)).toEqual(want);
  });
});

describe('parseDurationText', () => {
  it.each([
    ['12,5', 12.5],
    ['  7 ', 7],
    ['0.25', 0.25],
    ['1000', 1000],
    ['', null],
    ['   ', null],
    ['abc', null],
    ['1,2,3', null],
    ['Infinity', null],
  ])('%j gives %j', (text, want) => {
    expect(parseDurationText(text)).toBe(want);
  });
});

describe('readVideoBusMessage', () => {
  it('reads a state, cleaning its encoders and checking its request against them', () => {
    const message = {
      type: 'video.state',
      state: { lang: 'en', request: { format: 'avi', encoder: 'x264vfw', durationSeconds: 0.2 }, encoders: [msvcNative] },
    };
    expect(readVideoBusMessage(message)).toEqual({
      type: 'video.state',
      state: { lang: 'en', request: { ...defaultVideoRequest, format: 'avi', durationSeconds: 1 }, encoders: [msvcNative] },
    });
  });

  it('gives a state without encoders the default list', () => {
    const read = readVideoBusMessage({ type: 'video.state', state: { lang: 'pt', request: { encoder: 'x264vfw' } } });
    expect(read?.type === 'video.state' && read.state.encoders).toEqual(defaultVideoEncoders);
    expect(read?.type === 'video.state' && read.state.request.encoder).toBe('x264vfw');
  });

  it('reads a request message and an export with its request made valid', () => {
    expect(readVideoBusMessage({ type: 'video.request' })).toEqual({ type: 'video.request' });
    expect(readVideoBusMessage({ type: 'video.export', request: { format: 'avi', durationSeconds: 900 } })).toEqual({
      type: 'video.export',
      request: { ...defaultVideoRequest, format: 'avi', durationSeconds: 600 },
    });
  });

  it.each([
    ['not an object', 'video.state'],
    ['no type', { state: {} }],
    ['another area', { type: 'prefs.state', state: {} }],
    ['an unknown video type', { type: 'video.apply' }],
    ['a state without its payload', { type: 'video.state' }],
    ['an export without a request', { type: 'video.export', request: null }],
    ['null', null],
  ])('ignores %s', (_name, message) => {
    expect(readVideoBusMessage(message)).toBeNull();
  });
});
