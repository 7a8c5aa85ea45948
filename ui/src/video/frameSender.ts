// Hands captured frames to the native encoder while the capture goes on, one append at a time and in
// order, through a short queue: memory holds a few frames however long the recording, and a capture
// that outruns the encoder waits for room instead of piling frames up.

import { makeVideoCancelError } from './recordingPlan';

export interface FrameSenderOptions<T> {
  /** Sends one frame; the answer true means it was written. */
  append: (frame: T) => Promise<boolean>;
  /** Read before every append. */
  isCancelled: () => boolean;
  /** The failure's text when an append answers anything but true. */
  appendFailedText: string;
  /** Queued entries (a frame with its copies) at most; 4 by default. */
  maxQueued?: number;
}

interface Entry<T> {
  frame: T;
  copies: number;
}

export class FrameSender<T> {
  private readonly queue: Entry<T>[] = [];
  private readonly roomWaiters: (() => void)[] = [];
  private draining: Promise<void> | null = null;
  private failure: { error: unknown } | null = null;
  private sent = 0;
  private halted = false;
  private readonly maxQueued: number;

  constructor(private readonly options: FrameSenderOptions<T>) {
    this.maxQueued = Math.max(1, options.maxQueued ?? 4);
  }

  /** Appends made so far. */
  get sentCount(): number {
    return this.sent;
  }

  /** Entries waiting to be sent, the one being sent included. */
  get queuedCount(): number {
    return this.queue.length;
  }

  /** Throws the failure of an earlier append, if there was one. */
  check(): void {
    if (this.failure) throw this.failure.error;
  }

  /** Queues `copies` appends of `frame`; waits while the queue is full. Throws an earlier failure. */
  async send(frame: T, copies = 1): Promise<void> {
    this.check();
    if (copies < 1 || this.halted) return;
    while (this.queue.length >= this.maxQueued) {
      await new Promise<void>((wake) => this.roomWaiters.push(wake));
      this.check();
      if (this.halted) return;
    }
    this.queue.push({ frame, copies });
    this.draining ??= this.drain();
  }

  /** Waits until every queued frame is sent; throws the failure that stopped the sending. */
  async flush(): Promise<void> {
    while (this.draining) await this.draining;
    this.check();
  }

  /**
   * Sends nothing more: the queue is dropped and the append under way, if any, is waited for, so the
   * session can be aborted with no append still to come.
   */
  async halt(): Promise<void> {
    this.halted = true;
    this.queue.length = 0;
    this.wakeWaiters();
    while (this.draining) await this.draining;
  }

  private wakeWaiters(): void {
    for (const wake of this.roomWaiters.splice(0)) wake();
  }

  private async drain(): Promise<void> {
    // Yield first, so `draining` is set before this can end (and clear it).
    await Promise.resolve();
    try {
      while (this.queue.length > 0) {
        const entry = this.queue[0];
        while (entry.copies > 0) {
          if (this.halted) return;
          if (this.options.isCancelled()) throw makeVideoCancelError();
          const written = await this.options.append(entry.frame);
          if (written !== true) throw new Error(this.options.appendFailedText);
          entry.copies -= 1;
          this.sent += 1;
        }
        this.queue.shift();
        this.wakeWaiters();
      }
    } catch (error) {
      this.failure = { error };
      this.queue.length = 0;
      this.wakeWaiters();
    } finally {
      this.draining = null;
    }
  }
}
