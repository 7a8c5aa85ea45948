// The main page's side of the window bus (desktop mode). One channel stays open for the whole run:
// the answers read the page's language, theme and preferences when a message arrives, so a change of
// them needs no new channel and no message sent meanwhile is lost.

import type { GearProfileSettings } from '../core/gearProfileSettings';
import type { Language } from '../core/textDictionary';
import type { ExampleId } from '../editor/editorState';
import { listenBus, postBusMessage, type BusChannel } from './auxBus';
import { claimedType, logRefusedBusMessage, readBusMessage, type BusMessage, type UpdateState } from './busMessages';
import type { PreferencesState } from './preferencesState';

export interface MainBusTargets {
  lang(): Language;
  preferencesState(): PreferencesState;
  applyPreferencesState(state: PreferencesState): void;
  resetWindowsLayout(): void;
  /** The editor's gear settings, or null while it has none. */
  editorGearSettings(): GearProfileSettings | null;
  applyGearPatch(patch: Record<string, unknown>): void;
  selectExample(id: ExampleId): void;
  /** The save-video page's messages, answered by the video export when it is plugged in. */
  video?: (message: BusMessage, post: (message: BusMessage) => void) => void;
}

export interface MainBusServer {
  post(message: BusMessage): void;
  /** The editor reported new gear settings: kept, and pushed to an open gear page. */
  gearSettingsChanged(settings: GearProfileSettings): void;
  /** The main page's own update check found a version. */
  setLastUpdateState(state: UpdateState): void;
  lastUpdateState(): UpdateState | null;
  /** Handles one raw message as if it came over the channel. */
  receive(raw: unknown): void;
  close(): void;
}

/** `open` makes the channel, on the first post when the first attempt gave none. */
export function createMainBusServer(open: () => BusChannel | null, targets: MainBusTargets): MainBusServer {
  let channel: BusChannel | null = null;
  let stopListening: (() => void) | null = null;
  let lastGear: GearProfileSettings | null = null;
  let lastUpdate: UpdateState | null = null;
  let closed = false;

  const ensure = (): BusChannel | null => {
    if (closed) return null;
    if (channel === null) {
      channel = open();
      if (channel !== null) stopListening = listenBus(channel, (data) => server.receive(data));
    }
    return channel;
  };
  const post = (message: BusMessage) => postBusMessage(ensure(), message);

  const postGear = (settings: GearProfileSettings) => post({ type: 'gear.state', state: settings, lang: targets.lang() });

  // A choice that could not be applied is answered with what holds, so the window that sent it shows
  // the values in force instead of the ones it believes applied.
  const refused = (raw: unknown) => {
    logRefusedBusMessage(raw, 'main page');
    const type = claimedType(raw);
    if (type === 'gear.apply') {
      const settings = targets.editorGearSettings() ?? lastGear;
      if (settings !== null) postGear(settings);
    } else if (type === 'prefs.apply') {
      post({ type: 'prefs.state', state: targets.preferencesState() });
    }
  };

  const server: MainBusServer = {
    post,
    gearSettingsChanged(settings) {
      lastGear = settings;
      postGear(settings);
    },
    setLastUpdateState(state) {
      lastUpdate = state;
    },
    lastUpdateState: () => lastUpdate,
    receive(raw) {
      const message = readBusMessage(raw);
      if (message === null) {
        refused(raw);
        return;
      }
      switch (message.type) {
        case 'prefs.request':
          post({ type: 'prefs.state', state: targets.preferencesState() });
          break;
        case 'prefs.apply':
          targets.applyPreferencesState(message.state);
          break;
        case 'prefs.resetWindowsLayout':
          targets.resetWindowsLayout();
          break;
        case 'gear.request': {
          const settings = lastGear ?? targets.editorGearSettings();
          if (settings === null) break;
          lastGear = settings;
          postGear(settings);
          break;
        }
        case 'gear.apply':
          targets.applyGearPatch(message.patch);
          break;
        case 'about.request':
          post({ type: 'about.state', lang: targets.lang() });
          break;
        case 'update.state':
          lastUpdate = message.state;
          break;
        case 'update.request':
          if (lastUpdate !== null) post({ type: 'update.state', state: lastUpdate });
          break;
        case 'examples.request':
          post({ type: 'examples.state', lang: targets.lang() });
          break;
        case 'examples.select':
          targets.selectExample(message.exampleId);
          break;
        case 'video.request':
        case 'video.export':
          targets.video?.(message, post);
          break;
        default:
          // States meant for the auxiliary pages.
          break;
      }
    },
    close() {
      closed = true;
      stopListening?.();
      stopListening = null;
      try {
        channel?.close();
      } catch {
        // Already closed.
      }
      channel = null;
    },
  };
  ensure();
  return server;
}
