// The main page's side of the save-video window: it keeps the last request, answers the window's
// request for its state, starts the recording that the window sends, and opens the window from the
// menu (in web mode the menu entry goes straight to the recording, which refuses there).

import type { Language } from '../core/textDictionary';
import type { BusMessage } from './busMessages';
import {
  defaultVideoEncoders,
  defaultVideoRequest,
  normalizeVideoEncoders,
  normalizeVideoRequest,
  type VideoEncoderOption,
  type VideoRequest,
} from '../video/videoRequest';

export interface VideoBusDeps {
  desktop(): boolean;
  lang(): Language;
  /** The AVI encoders the desktop program offers. */
  installedEncoders(): Promise<VideoEncoderOption[]>;
  exportVideo(request: VideoRequest): Promise<boolean>;
  /** Opens (or shows again) the save-video window; false when it could not. */
  openWindow(): Promise<boolean>;
}

export type BusPost = (message: BusMessage) => void;

export interface VideoBus {
  /** Plugged into the main page's bus server for the video messages. */
  handle(message: BusMessage, post: BusPost): void;
  /** File → Save video. */
  openSaveVideo(post: BusPost): Promise<void>;
  lastRequest(): VideoRequest;
}

export function createVideoBus(deps: VideoBusDeps): VideoBus {
  let last: VideoRequest = { ...defaultVideoRequest };

  const encoderList = async (): Promise<VideoEncoderOption[]> => {
    if (!deps.desktop()) return normalizeVideoEncoders(defaultVideoEncoders);
    let installed: VideoEncoderOption[] = [];
    try {
      installed = await deps.installedEncoders();
    } catch (error) {
      console.error('Could not list the video encoders.', error);
    }
    const list = normalizeVideoEncoders(installed);
    return list.length > 0 ? list : normalizeVideoEncoders(defaultVideoEncoders);
  };

  /** The last request checked against the encoders of now, remembered, as the window's state. */
  const stateMessage = async (): Promise<BusMessage> => {
    const encoders = await encoderList();
    last = normalizeVideoRequest(last, encoders);
    return { type: 'video.state', state: { lang: deps.lang(), request: last, encoders } };
  };

  const startRecording = async (raw: unknown) => {
    const encoders = await encoderList();
    last = normalizeVideoRequest(raw, encoders);
    await deps.exportVideo(last);
  };

  return {
    handle(message, post) {
      if (message.type === 'video.request') {
        stateMessage().then(post, (error: unknown) => console.error('Could not answer the save-video window.', error));
      } else if (message.type === 'video.export') {
        startRecording(message.request).catch((error: unknown) => console.error('Video export failed.', error));
      }
    },
    async openSaveVideo(post) {
      const state = await stateMessage();
      if (!deps.desktop()) {
        await deps.exportVideo(last);
        return;
      }
      if (await deps.openWindow()) post(state);
    },
    lastRequest: () => last,
  };
}
