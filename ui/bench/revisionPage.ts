// Another git revision's ui/ unpacked under the worktree's build folder, with our packages, so a
// benchmark can build that revision's page and measure it beside ours in the same run.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, rmSync, symlinkSync } from 'node:fs';
import { resolve } from 'node:path';

/** The unpacked ui/ folder of `revision`. */
export function unpackRevision(ui: string, revision: string, name: string): string {
  const top = execFileSync('git', ['rev-parse', '--show-toplevel'], { cwd: ui, encoding: 'utf8' }).trim();
  const dir = resolve(top, 'build', name);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  execFileSync('sh', ['-c', `git archive ${JSON.stringify(revision)} ui | tar -x -C ${JSON.stringify(dir)}`], { cwd: top });
  const otherUi = resolve(dir, 'ui');
  if (!existsSync(resolve(otherUi, 'node_modules'))) symlinkSync(resolve(ui, 'node_modules'), resolve(otherUi, 'node_modules'));
  return otherUi;
}
