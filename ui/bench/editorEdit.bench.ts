// One edit on the largest example (EX3: three stages, six couplings) through its corrections,
// the undo snapshot and the whole results road, against the model and solver alone.
// Run: npx tsx bench/editorEdit.bench.ts

import { buildKinematicModel } from '../src/core/model';
import { defaultPreferences } from '../src/core/preferences';
import { solveKinematics } from '../src/core/solver';
import { applyEditorEdit, initialEditorState } from '../src/editor/editorEdits';
import { ratioList, type EditorState } from '../src/editor/editorState';
import { evaluateTrain } from '../src/editor/results';
import { resultsPanelView, sceneResultProps } from '../src/editor/resultsView';
import { snapshotText, takeUndoSnapshot } from '../src/editor/undoHistory';

const loaded = applyEditorEdit(initialEditorState(defaultPreferences('en')), {
  type: 'loadExampleConfiguration',
  example: 'EX3',
  configurationId: 'g4',
});

function oneEdit(state: EditorState, i: number): number {
  const next = applyEditorEdit(state, { type: 'setSunTeeth', stageId: 1, text: i % 2 ? '61' : '62' });
  const text = snapshotText(takeUndoSnapshot(next));
  const outcome = evaluateTrain({ ...next, ratios: ratioList(next) }, 'en');
  const panel = resultsPanelView(outcome, 'en', next.preferences);
  const scene = sceneResultProps(next.stages, outcome, next.timeScale);
  return text.length + panel.groups.length + scene.topologyKey.length;
}

function solverOnly(state: EditorState): number {
  const model = buildKinematicModel([...state.stages], [...state.speeds], [...state.couplings], ratioList(state));
  return Object.keys(solveKinematics(model).velocities).length;
}

function measure(name: string, run: (i: number) => number, rounds = 20000): number {
  let sink = 0;
  for (let i = 0; i < 2000; i++) sink += run(i);
  const times: number[] = [];
  for (let r = 0; r < 5; r++) {
    const start = performance.now();
    for (let i = 0; i < rounds; i++) sink += run(i);
    times.push(((performance.now() - start) * 1000) / rounds);
  }
  times.sort((a, b) => a - b);
  const median = times[2];
  console.log(`${name.padEnd(44)} median ${median.toFixed(1)} µs/op (best ${times[0].toFixed(1)}, worst ${times[4].toFixed(1)})${sink < 0 ? '!' : ''}`);
  return median;
}

const baseline = measure('baseline: model + solver of EX3', () => solverOnly(loaded));
const full = measure('edit + corrections + snapshot + results road', (i) => oneEdit(loaded, i));
console.log(`ratio to baseline: ${(full / baseline).toFixed(2)}×; budget per keystroke commit is 16 ms (a frame)`);
