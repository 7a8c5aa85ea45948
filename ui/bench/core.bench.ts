// Times the results road (assembly check of every stage, model build, solve) and the planet layout with
// mesh phasing, for a one-stage and a four-stage train, and the editor's whole road with the panel's
// texts for the largest example. Run: npm run bench
import { checkPlanetaryAssembly } from '../src/core/assembly';
import { computePlanetLayout, maxPlanetCopies } from '../src/core/layout';
import { buildKinematicModel } from '../src/core/model';
import { computeMeshPhases } from '../src/core/phasing';
import { solveKinematics } from '../src/core/solver';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from '../src/core/train';
import { defaultPreferences } from '../src/core/preferences';
import { ratioList } from '../src/editor/editorState';
import { applyEditorEdit, initialEditorState } from '../src/editor/editorEdits';
import { evaluateTrain } from '../src/editor/results';
import { resultsPanelView } from '../src/editor/resultsView';

interface Train {
  name: string;
  stages: Stage[];
  speeds: KnownSpeed[];
  couplings: Coupling[];
  ratios: SpeedRatio[];
}

const oneStage: Train = {
  name: 'one stage',
  stages: [{ id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 3 }],
  speeds: [
    { var: 'omega_s1', value: 10 },
    { var: 'omega_a1', value: -2 },
  ],
  couplings: [],
  ratios: [{ entrada: 'omega_s1', saida: 'omega_a1' }],
};

// Four stages in series: each carrier drives the next sun, every ring but the last held.
const fourStages: Train = {
  name: 'four stages',
  stages: [
    { id: 1, solarZ: 30, planetsZ: [21], annulusZ: 72, planetCopies: 4 },
    { id: 2, solarZ: 24, planetsZ: [12, 12], annulusZ: 70, planetCopies: 3 },
    { id: 3, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 5 },
    { id: 4, solarZ: 18, planetsZ: [15, 15, 15], annulusZ: 100, planetCopies: 2 },
  ],
  speeds: [
    { var: 'omega_s1', value: 3000 },
    { var: 'omega_a1', value: 0 },
    { var: 'omega_a2', value: 0 },
    { var: 'omega_a3', value: 0 },
    { var: 'omega_a4', value: 0 },
  ],
  couplings: [
    { a: 'omega_b1', b: 'omega_s2' },
    { a: 'omega_b2', b: 'omega_s3' },
    { a: 'omega_b3', b: 'omega_s4' },
  ],
  ratios: [
    { entrada: 'omega_s1', saida: 'omega_b4' },
    { entrada: 'omega_s1', saida: 'omega_b2' },
  ],
};

function resultsRoad(train: Train): number {
  for (const stage of train.stages) {
    const check = checkPlanetaryAssembly(stage.solarZ, stage.planetsZ, stage.annulusZ, stage.planetCopies ?? 1);
    if (!check.valido) throw new Error(`bench train does not assemble: ${check.mensagem_en}`);
  }
  const model = buildKinematicModel(train.stages, train.speeds, train.couplings, train.ratios);
  const result = solveKinematics(model);
  if (result.isOverdetermined || result.isUnderdetermined) throw new Error('bench train is not solved');
  return result.ratios.length;
}

function layoutAndPhasing(train: Train): number {
  let entries = 0;
  for (const stage of train.stages) {
    const layout = computePlanetLayout(stage);
    const copies = Math.min(maxPlanetCopies(layout), stage.planetCopies ?? 1);
    const phases = computeMeshPhases({
      stageId: stage.id,
      solarZ: stage.solarZ,
      annulusZ: stage.annulusZ,
      planetsZ: stage.planetsZ,
      copies,
      positions: layout.positions,
    });
    entries += phases.copyAngles.length;
  }
  return entries;
}

// Runs fn until at least minMs have passed and returns microseconds per call (median of 5 rounds).
function time(fn: () => number, minMs = 200): number {
  const rounds: number[] = [];
  let sink = 0;
  for (let round = 0; round < 5; round++) {
    let calls = 0;
    const start = performance.now();
    let elapsed = 0;
    while (elapsed < minMs) {
      for (let i = 0; i < 100; i++) sink += fn();
      calls += 100;
      elapsed = performance.now() - start;
    }
    rounds.push((elapsed * 1000) / calls);
  }
  if (sink < 0) console.log(sink);
  rounds.sort((a, b) => a - b);
  return rounds[2]!;
}

const rows: string[] = [];
for (const train of [oneStage, fourStages]) {
  rows.push(
    `${train.name.padEnd(12)} results road ${time(() => resultsRoad(train)).toFixed(2).padStart(8)} µs` +
      `   layout + phasing ${time(() => layoutAndPhasing(train)).toFixed(2).padStart(8)} µs`,
  );
}
// The Allison 1000's reverse: three stages, three couplings, twelve speed cards, as the page shows it.
const allison = applyEditorEdit(initialEditorState(defaultPreferences('en')), {
  type: 'loadExampleConfiguration',
  example: 'EX3',
  configurationId: 'gr',
});
function editorRoad(): number {
  const ratios = ratioList(allison);
  const outcome = evaluateTrain({ ...allison, ratios }, 'en');
  return resultsPanelView(outcome, 'en', allison.preferences).groups.length;
}
rows.push(`${'Allison gr'.padEnd(12)} results road with the panel's texts ${time(editorRoad).toFixed(2).padStart(8)} µs`);
console.log(rows.join('\n'));
