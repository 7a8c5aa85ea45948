import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeShell, type ShellReply } from './fakeShell';
import { createFrontendReadyNotifier } from './frontendReady';
import type { ShellInvoke } from './shellInvoke';

let logged: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  logged = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

function notifierWith(reply: ShellReply) {
  const shell = fakeShell(reply);
  const notify = createFrontendReadyNotifier(() => shell.invoke as ShellInvoke);
  return { notify, calls: shell.calls };
}

describe('frontend ready', () => {
  it('is sent once, however often the page notifies', async () => {
    const { notify, calls } = notifierWith(() => true);
    await Promise.all([notify(), notify()]);
    await notify();
    expect(calls).toEqual([{ name: 'frontend_ready', args: undefined }]);
  });

  it('a failure is logged and not sent again', async () => {
    const { notify, calls } = notifierWith(() => {
      throw 'Main window not found';
    });
    await notify();
    await notify();
    expect(calls).toHaveLength(1);
    expect(logged).toHaveBeenCalledWith(expect.stringContaining('Failed to notify desktop frontend ready.'));
  });

  it('in web mode sends nothing and resolves', async () => {
    const notify = createFrontendReadyNotifier(() => null);
    await expect(notify()).resolves.toBeUndefined();
    expect(logged).not.toHaveBeenCalled();
  });
});
