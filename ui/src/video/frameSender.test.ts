import { describe, expect, it } from 'vitest';
import { FrameSender } from './frameSender';
import { isVideoCancelError } from './recordingPlan';

/** An encoder whose appends finish only when the test lets them. */
function slowEncoder() {
  const appended: string[] = [];
  const pending: (() => void)[] = [];
  return {
    appended,
    pending,
    append: (frame: string) =>
      new Promise<boolean>((resolve) =>
        pending.push(() => {
          appended.push(frame);
          resolve(true);
        }),
      ),
    /** Lets the oldest append finish and the sender go on. */
    async release() {
      pending.shift()?.();
      for (let i = 0; i < 5; i += 1) await Promise.resolve();
    },
  };
}

const settle = async () => {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
};

describe('FrameSender', () => {
  it('sends every frame with its copies in order, one append at a time', async () => {
    const appended: string[] = [];
    let inFlight = 0;
    let most = 0;
    const sender = new FrameSender<string>({
      append: async (frame) => {
        inFlight += 1;
        most = Math.max(most, inFlight);
        await Promise.resolve();
        appended.push(frame);
        inFlight -= 1;
        return true;
      },
      isCancelled: () => false,
      appendFailedText: 'append failed',
    });
    await sender.send('a', 2);
    await sender.send('b', 1);
    await sender.send('c', 3);
    await sender.send('skipped', 0);
    await sender.flush();
    expect(appended).toEqual(['a', 'a', 'b', 'c', 'c', 'c']);
    expect(sender.sentCount).toBe(6);
    expect(most).toBe(1);
  });

  it('holds at most its queue of frames: a capture that outruns the encoder waits for room', async () => {
    const encoder = slowEncoder();
    const sender = new FrameSender<string>({ append: encoder.append, isCancelled: () => false, appendFailedText: 'x', maxQueued: 3 });
    const sends = ['f0', 'f1', 'f2', 'f3', 'f4'].map((frame) => ({ frame, done: false }));
    const running = (async () => {
      for (const s of sends) {
        await sender.send(s.frame);
        s.done = true;
      }
    })();
    await settle();
    expect(sends.map((s) => s.done)).toEqual([true, true, true, false, false]);
    expect(sender.queuedCount).toBe(3);
    await encoder.release();
    expect(sends.map((s) => s.done)).toEqual([true, true, true, true, false]);
    expect(sender.queuedCount).toBe(3);
    while (encoder.pending.length > 0 || sender.queuedCount > 0) await encoder.release();
    await running;
    await sender.flush();
    expect(encoder.appended).toEqual(['f0', 'f1', 'f2', 'f3', 'f4']);
  });

  it.each([
    { name: 'an append answering false fails with the given text', append: async (_frame: string) => false, text: 'Could not append' },
    {
      name: 'a rejected append fails with its error',
      append: async () => {
        throw new Error('Captured frame size 10x10 does not match AVI session size 20x20.');
      },
      text: 'Captured frame size 10x10 does not match AVI session size 20x20.',
    },
  ])('$name, stops sending and tells every later call', async ({ append, text }) => {
    let calls = 0;
    const sender = new FrameSender<string>({
      append: (frame) => {
        calls += 1;
        return append(frame);
      },
      isCancelled: () => false,
      appendFailedText: 'Could not append',
    });
    await sender.send('a', 5);
    await expect(sender.flush()).rejects.toThrow(text);
    expect(calls).toBe(1);
    expect(() => sender.check()).toThrow(text);
    await expect(sender.send('b')).rejects.toThrow(text);
    expect(calls).toBe(1);
  });

  it('stops with the cancel error before the next append once cancelled', async () => {
    let cancelled = false;
    let calls = 0;
    const sender = new FrameSender<string>({
      append: async () => {
        calls += 1;
        if (calls === 2) cancelled = true;
        return true;
      },
      isCancelled: () => cancelled,
      appendFailedText: 'x',
    });
    await sender.send('a', 10);
    const failure = await sender.flush().then(() => null, (error: unknown) => error);
    expect(isVideoCancelError(failure)).toBe(true);
    expect(calls).toBe(2);
  });

  it('fails at once when cancelled before the first append', async () => {
    const sender = new FrameSender<string>({ append: async () => true, isCancelled: () => true, appendFailedText: 'x' });
    await sender.send('a');
    const failure = await sender.flush().then(() => null, (error: unknown) => error);
    expect(isVideoCancelError(failure)).toBe(true);
    expect(sender.sentCount).toBe(0);
  });

  it('halts: the append under way is waited for, nothing queued is sent after it', async () => {
    const encoder = slowEncoder();
    const sender = new FrameSender<string>({ append: encoder.append, isCancelled: () => false, appendFailedText: 'x' });
    await sender.send('a', 3);
    await sender.send('b');
    await settle();
    let halted = false;
    const halting = sender.halt().then(() => (halted = true));
    await settle();
    expect(halted).toBe(false);
    await encoder.release();
    await halting;
    expect(halted).toBe(true);
    expect(encoder.appended).toEqual(['a']);
    await sender.send('c');
    await settle();
    expect(encoder.pending).toEqual([]);
    await sender.flush();
  });
});
