// The window bus: one broadcast channel per run of the main page, named after its scope, shared by
// the main page and every auxiliary window of that run.

import { busChannelName, resolveBusScope } from './auxKinds';
import type { BusMessage } from './busMessages';
import { closeCurrentWindow } from '../bridge/nativeCommands';

/** The part of `BroadcastChannel` the bus uses. */
export interface BusChannel {
  postMessage(message: unknown): void;
  close(): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
  removeEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}

export type ChannelFactory = (name: string) => BusChannel;

function browserChannelFactory(): ChannelFactory | null {
  const Channel = (globalThis as { BroadcastChannel?: new (name: string) => BusChannel }).BroadcastChannel;
  return typeof Channel === 'function' ? (name) => new Channel(name) : null;
}

function currentHash(): string {
  try {
    return globalThis.location?.hash ?? '';
  } catch {
    return '';
  }
}

/** The scope of this page: the injected global, else the hash. */
export const currentBusScope = (): string | null => resolveBusScope(undefined, globalThis, currentHash());

/** A new channel on the scope's bus, or null when the page has no broadcast channels. */
export function openAuxBus(
  scope?: string | null,
  factory: ChannelFactory | null = browserChannelFactory(),
): BusChannel | null {
  if (factory === null) return null;
  try {
    return factory(busChannelName(resolveBusScope(scope, globalThis, currentHash())));
  } catch (error) {
    console.error('Failed to create BroadcastChannel for aux windows.', error);
    return null;
  }
}

export function postBusMessage(channel: BusChannel | null, message: BusMessage): void {
  if (channel === null) return;
  try {
    channel.postMessage(message);
  } catch (error) {
    console.error('Failed to post aux window message.', error);
  }
}

/** An auxiliary page's answer: posted on a channel of its own, which is closed at once. */
export function sendOnce(message: BusMessage, factory?: ChannelFactory | null): boolean {
  const channel = factory === undefined ? openAuxBus() : openAuxBus(undefined, factory);
  if (channel === null) return false;
  postBusMessage(channel, message);
  try {
    channel.close();
  } catch {
    // Already closed.
  }
  return true;
}

/** Closes this window: through the desktop program, else by asking the browser. */
export async function closeAuxWindow(): Promise<void> {
  if (await closeCurrentWindow()) return;
  try {
    globalThis.close?.();
  } catch {
    // Nothing more to try.
  }
}

/** Listens on a channel; the returned function stops listening. */
export function listenBus(channel: BusChannel, onMessage: (data: unknown) => void): () => void {
  const listener = (event: { data: unknown }) => onMessage(event?.data);
  channel.addEventListener('message', listener);
  return () => channel.removeEventListener('message', listener);
}
