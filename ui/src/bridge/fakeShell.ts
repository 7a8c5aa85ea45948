// A stand-in for the desktop program's bridge in tests: records every call and answers by a rule.

import { shellGlobalName } from './shellInvoke';

export interface ShellCall {
  name: string;
  args: Record<string, unknown> | undefined;
}

export type ShellReply = (name: string, args: Record<string, unknown> | undefined) => unknown;

export interface FakeShell {
  calls: ShellCall[];
  invoke: (...params: unknown[]) => Promise<unknown>;
}

/** A shell whose command answers `reply`'s value, or fails with what `reply` throws. */
export function fakeShell(reply: ShellReply = () => true): FakeShell {
  const calls: ShellCall[] = [];
  return {
    calls,
    invoke(...params: unknown[]) {
      const [name, args] = params as [string, Record<string, unknown> | undefined];
      calls.push({ name, args });
      try {
        return Promise.resolve(reply(name, args));
      } catch (error) {
        return Promise.reject(error);
      }
    },
  };
}

export function installShell(shell: unknown): void {
  (globalThis as Record<string, unknown>)[shellGlobalName] = shell;
}

export function removeShell(): void {
  delete (globalThis as Record<string, unknown>)[shellGlobalName];
}
