// Runs the browser suites (e2e/*.e2e.ts) on the built page, as many at once as the machine holds:
// each suite drives its own Chromium, and one drawing the 3D view in software keeps a core busy, so
// one suite per core (at most four) and per 1.5 GiB of free memory, and at least one.
// GIRANDEL_E2E_CONCURRENCY overrides the count. Arguments name suites to run instead of all of them,
// or, after --except, one to leave out.
// Node's default reporter writes to the output; when a test fails, the failing tests are told again
// at the end, each with its error.

import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { availableParallelism, freemem, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const uiDir = join(dirname(fileURLToPath(import.meta.url)), '..');
const gib = 1024 ** 3;

function suitesAtOnce(cores, freeBytes) {
  return Math.max(1, Math.min(4, cores, Math.floor(freeBytes / (1.5 * gib))));
}

// The cores this process may run on (taskset and cgroups limits included) and the memory free now.
const cores = availableParallelism();
const free = Math.min(freemem(), process.constrainedMemory?.() || Infinity);
const override = Number(process.env.GIRANDEL_E2E_CONCURRENCY);
const concurrency = override > 0 ? Math.floor(override) : suitesAtOnce(cores, free);
// The 3D view's suites take longest by far, every example's most: started first, in this order, they
// do not run on alone at the end.
const startFirst = ['e2e/sceneExamples.e2e.ts', 'e2e/scene.e2e.ts'];
const rank = (f) => (startFirst.includes(f) ? startFirst.indexOf(f) : startFirst.length);
// `--except SUITE` leaves a suite out of all of them (one that needs the native build, run later).
const args = process.argv.slice(2);
const left = args.flatMap((a, i) => (args[i - 1] === '--except' ? [a] : []));
const named = args.filter((a, i) => a !== '--except' && args[i - 1] !== '--except');
const suites = named.length > 0
  ? named
  : readdirSync(join(uiDir, 'e2e')).filter((f) => f.endsWith('.e2e.ts')).map((f) => `e2e/${f}`)
    .filter((f) => !left.includes(f))
    .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
console.log(`# browser suites: ${suites.length}, ${concurrency} at once (${cores} cores, ${(free / gib).toFixed(1)} GiB free)`);

const reportDir = mkdtempSync(join(tmpdir(), 'girandel-e2e-report-'));
const summary = join(reportDir, 'summary.txt');
const child = spawn(process.execPath, [
  '--import', 'tsx', '--test', `--test-concurrency=${concurrency}`,
  // No single test takes near this; a page that hangs fails here instead of holding the run.
  '--test-timeout=1200000',
  '--test-reporter=tap', '--test-reporter-destination=stdout',
  // Node's dot reporter ends with the list of failing tests and their errors, told again below.
  '--test-reporter=dot', `--test-reporter-destination=${summary}`,
  ...suites,
], { cwd: uiDir, stdio: 'inherit' });

const code = await new Promise((done) => child.on('close', (c, signal) => done(c ?? (signal ? 1 : 0))));
if (code !== 0) {
  const told = readFileSync(summary, 'utf8');
  const heading = 'Failed tests:';
  const failing = told.lastIndexOf(heading);
  console.error(failing >= 0
    ? `\nbrowser tests FAILED; the failing tests:${told.slice(failing + heading.length)}`
    : `\nbrowser tests FAILED (exit ${code}) before any test failed: see the output above`);
}
rmSync(reportDir, { recursive: true, force: true });
process.exit(code);
