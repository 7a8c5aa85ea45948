// How long a project file longer than any train takes to be refused: the reader alone in Node, and
// in the built page from the chosen file to the alert. Baselines of the same run: the largest train
// the reader takes (64 stages), read and put into the editor; in the page, a one-stage file opened
// to its results. Run: npx tsx bench/projectFileLimits.bench.ts
import { openEditor, startEnvironment, stopEnvironment, waitForText } from '../e2e/harness';
import { median } from './frameTiming';
import { loadProjectText } from '../src/editor/projectOpen';
import { initialEditorState } from '../src/editor/editorEdits';
import { serializeProjectFile } from '../src/editor/projectFile';
import { defaultPreferences } from '../src/core/preferences';

const rounds = Number(process.env.BENCH_ROUNDS ?? 30);
const stage = (id: number, planetsZ: number[] = [20]) => ({ id, solarZ: 40, planetsZ, annulusZ: 40 + 2 * planetsZ.reduce((a, b) => a + b, 0) });
const fileOf = (stages: unknown[]) => JSON.stringify({ version: 1, app: 'Girandel', savedAt: 'x', data: { stages } });
const files = {
  '1,000 stages': fileOf(Array.from({ length: 1000 }, (_, i) => stage(i + 1))),
  'a chain of 2,000 planets': fileOf([stage(1, Array(2000).fill(20))]),
  '64 stages (taken)': fileOf(Array.from({ length: 64 }, (_, i) => stage(i + 1))),
};

const state = initialEditorState(defaultPreferences('en'));

function oneStageFile(sun: number): string {
  const file = JSON.parse(serializeProjectFile(state, 'en').json);
  Object.assign(file.data.stages[0], { solarZ: sun, annulusZ: sun + 40 });
  return JSON.stringify(file);
}
for (const [label, text] of Object.entries(files)) {
  const times: number[] = [];
  for (let i = 0; i < rounds + 5; i++) {
    const start = performance.now();
    const result = loadProjectText(state, text, null, 'en');
    if (i >= 5) times.push(performance.now() - start);
    if (i === 0) console.log(`  ${label}: ${result.ok ? 'taken' : result.alert}`);
  }
  console.log(`reader, ${label}: median ${median(times).toFixed(3)} ms over ${rounds}`);
}

const env = await startEnvironment({ webgl: false });
try {
  const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
  const input = page.getByTestId('project-file-input');
  // Each alert is answered at once; its time is when the page raised it.
  let alerted: (() => void) | null = null;
  page.on('dialog', (d) => {
    alerted?.();
    void d.dismiss();
  });
  const refusals: number[] = [];
  const opens: number[] = [];
  for (let i = 0; i < 5; i++) {
    const start = Date.now();
    const alert = new Promise<void>((done) => (alerted = done));
    await input.setInputFiles({ name: 'long.girx', mimeType: 'application/json', buffer: Buffer.from(files['1,000 stages']) });
    await alert;
    refusals.push(Date.now() - start);
    // The baseline: a one-stage file as the editor writes it, its sun different each time, opened
    // until the sun shows; it opens clean, so the next file replaces it without a question.
    const sun = 30 + 2 * i;
    const begin = Date.now();
    await input.setInputFiles({ name: `one${i}.girx`, mimeType: 'application/json', buffer: Buffer.from(oneStageFile(sun)) });
    await waitForText(page.getByTestId('sun-1'), String(sun));
    opens.push(Date.now() - begin);
  }
  console.log(
    `page, 1,000 stages chosen to alert: median ${median(refusals)} ms; one-stage file chosen to its sun shown: median ${median(opens)} ms; ratio ${(median(refusals) / median(opens)).toFixed(2)}`,
  );
} finally {
  await stopEnvironment(env);
}
