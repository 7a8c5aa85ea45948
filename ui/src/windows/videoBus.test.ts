import { describe, expect, it } from 'vitest';
import type { BusMessage } from './busMessages';
import { createVideoBus, type VideoBusDeps } from './videoBus';
import { defaultVideoEncoders, defaultVideoRequest, type VideoEncoderOption, type VideoRequest } from '../video/videoRequest';

const msvc = { id: 'msvc', label: 'Microsoft Video 1 - Low Resolution (MSVC)' } as const;
const x264 = { id: 'x264vfw', label: 'x264vfw - H.264/MPEG-4 AVC codec (x264)' } as const;

function setup(patch: Partial<VideoBusDeps> & { installed?: VideoEncoderOption[] } = {}) {
  const exported: VideoRequest[] = [];
  const posted: BusMessage[] = [];
  let opened = 0;
  const bus = createVideoBus({
    desktop: () => true,
    lang: () => 'en',
    installedEncoders: async () => patch.installed ?? [msvc, x264],
    exportVideo: async (request) => {
      exported.push(request);
      return true;
    },
    openWindow: async () => {
      opened += 1;
      return true;
    },
    ...patch,
  });
  const post = (message: BusMessage) => posted.push(message);
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { bus, exported, posted, post, settle, opened: () => opened };
}

describe('the main page\'s video messages', () => {
  it('answers the window\'s request with the language, the last request and the installed encoders', async () => {
    const { bus, posted, post, settle } = setup();
    bus.handle({ type: 'video.request' }, post);
    await settle();
    expect(posted).toEqual([{ type: 'video.state', state: { lang: 'en', request: defaultVideoRequest, encoders: [msvc, x264] } }]);
  });

  it('normalises an exported request against its own list, remembers it and records it', async () => {
    const { bus, exported, posted, post, settle } = setup({ installed: [msvc] });
    bus.handle({ type: 'video.export', request: { format: 'avi', encoder: 'x264vfw', durationSeconds: 900 } }, post);
    await settle();
    const want = { ...defaultVideoRequest, format: 'avi', encoder: 'msvc', durationSeconds: 600 };
    expect(exported).toEqual([want]);
    expect(bus.lastRequest()).toEqual(want);
    // The window opened again shows the request last sent.
    bus.handle({ type: 'video.request' }, post);
    await settle();
    expect(posted).toEqual([{ type: 'video.state', state: { lang: 'en', request: want, encoders: [msvc] } }]);
  });

  it.each([
    { name: 'a failing encoder list', installedEncoders: async () => Promise.reject(new Error('gone')) },
    { name: 'an empty encoder list', installedEncoders: async () => [] },
  ])('offers the default msvc entry with $name', async ({ installedEncoders }) => {
    const { bus, posted, post, settle } = setup({ installedEncoders });
    const original = console.error;
    console.error = () => undefined;
    bus.handle({ type: 'video.request' }, post);
    await settle();
    console.error = original;
    expect(posted[0]).toMatchObject({ state: { encoders: [defaultVideoEncoders[0]] } });
  });

  it('opens the window from the menu and posts its state after it opened', async () => {
    const { bus, posted, post, opened } = setup();
    await bus.openSaveVideo(post);
    expect(opened()).toBe(1);
    expect(posted).toHaveLength(1);
    expect(posted[0].type).toBe('video.state');
  });

  it('posts nothing when the window could not be opened', async () => {
    const { bus, posted, post, exported } = setup({ openWindow: async () => false });
    await bus.openSaveVideo(post);
    expect(posted).toEqual([]);
    expect(exported).toEqual([]);
  });

  it('in web mode records the last request at once with the default encoders, without a window', async () => {
    let asked = 0;
    const { bus, posted, post, exported, opened } = setup({
      desktop: () => false,
      installedEncoders: async () => {
        asked += 1;
        return [];
      },
    });
    await bus.openSaveVideo(post);
    expect(exported).toEqual([defaultVideoRequest]);
    expect(opened()).toBe(0);
    expect(posted).toEqual([]);
    expect(asked).toBe(0);
  });

  it('ignores the messages meant for the window', async () => {
    const { bus, posted, exported, post, settle } = setup();
    bus.handle({ type: 'video.state', state: { lang: 'en' } }, post);
    bus.handle({ type: 'about.request' }, post);
    await settle();
    expect(posted).toEqual([]);
    expect(exported).toEqual([]);
  });
});
