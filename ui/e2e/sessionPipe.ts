// The desktop program's own video sessions for a page in Chromium: the sessions run in a process of
// their own (tests/native/video/session_pipe.cpp, built with the native tests), and a fake desktop
// program in the page hands them its session commands through a binding, answering the rest itself.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { BrowserContext } from 'playwright-core';

const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', '..');
export const sessionPipePath = process.env.GIRANDEL_VIDEO_SESSION_PIPE ?? join(repo, 'build', 'native', 'tests', 'girandel_video_session_pipe');

export interface PipeAnswer {
  ok: boolean;
  value?: unknown;
  error?: string;
}

export interface SessionPipe {
  call(name: string, args: unknown): Promise<PipeAnswer>;
  /** The process's peak resident memory so far, in MiB. */
  peakRssMb(): number;
  /** How the process stands, for a failure: its state letter and the CPU seconds it has used. */
  processState(): string;
  stop(): void;
}

/** Starts the sessions; with `frameCostMs` every frame the compressor writes takes at least that long. */
export function startSessionPipe(frameCostMs = 0): SessionPipe {
  assert.ok(existsSync(sessionPipePath), `${sessionPipePath} is built with the native tests (cmake --build build/native)`);
  const child = spawn(sessionPipePath, ['--frame-cost-ms', String(frameCostMs)]);
  const waiting: ((answer: PipeAnswer) => void)[] = [];
  createInterface({ input: child.stdout }).on('line', (line) => waiting.shift()?.(JSON.parse(line) as PipeAnswer));
  // One command at a time, answered in order.
  let chain = Promise.resolve();
  const call = (name: string, args: unknown) =>
    new Promise<PipeAnswer>((answer) => {
      chain = chain.then(
        () =>
          new Promise<void>((sent) => {
            waiting.push((reply) => {
              answer(reply);
              sent();
            });
            child.stdin.write(`${JSON.stringify({ name, args })}\n`);
          }),
      );
    });
  const peakRssMb = () => {
    try {
      return Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${child.pid}/status`, 'utf8'))?.[1] ?? 0) / 1024;
    } catch {
      return 0;
    }
  };
  const processState = () => {
    try {
      // The fields after the command's name (which may hold spaces): state, ..., utime and stime in ticks of 1/100 s.
      const fields = readFileSync(`/proc/${child.pid}/stat`, 'utf8').split(') ').at(-1)!.split(' ');
      return `${fields[0]}, ${((Number(fields[11]) + Number(fields[12])) / 100).toFixed(1)} s of CPU`;
    } catch {
      return `ended (${child.exitCode ?? child.signalCode ?? 'unknown'})`;
    }
  };
  return { call, peakRssMb, processState, stop: () => child.kill() };
}

export interface ShellLog {
  calls: { name: string; args: Record<string, unknown> }[];
  appends: number;
}

/**
 * The fake desktop program, as a script text (the test runner's transform would add helpers the
 * page lacks to a function): the save dialog answers `folder`/name, the session commands go to the
 * pipe, or, with `discard`, appends are answered true at once and their frames dropped. Calls other
 * than appends are logged in `window.__shellLog`, with the answers of the session commands.
 */
export async function installPipeShell(context: BrowserContext, pipe: SessionPipe, folder: string, discard = false): Promise<void> {
  await context.exposeBinding('__girandelSession', (_source, name: string, args: unknown) => pipe.call(name, args));
  await context.addInitScript(`(() => {
    const log = { calls: [], appends: 0 };
    window.__shellLog = log;
    const local = (name, args) => {
      switch (name) {
        case 'get_installer_selected_language':
        case 'take_launch_open_file':
          return null;
        case 'get_app_version':
          return '1.2.4';
        case 'get_installed_video_avi_encoders':
          return [{ id: 'msvc', label: 'Microsoft Video 1 - Low Resolution (MSVC)' }];
        case 'pick_binary_file_save_path_dialog':
          return ${JSON.stringify(folder)} + '/' + String(args.fileName);
        default:
          return true;
      }
    };
    window.__GIRANDEL_SHELL__ = {
      async invoke(name, args = {}) {
        if (name.startsWith('append_')) log.appends += 1;
        else log.calls.push({ name, args });
        if (!/_encoding_(session|frame)$/.test(name)) return local(name, args);
        if (${JSON.stringify(discard)} && name.startsWith('append_')) return true;
        const reply = await window.__girandelSession(name, args);
        if (!name.startsWith('append_')) log.calls.push({ name: name + ' answered', args: reply });
        if (!reply.ok) throw new Error(reply.error);
        return reply.value;
      },
    };
  })()`);
}
