import { describe, expect, it } from 'vitest';
import { couplingsForStageCount } from './corrections';
import { applyLoadedProject, type LoadedProject } from './projectLoad';
import { takeRelationSnapshot } from './savedRelations';
import { apply, editor } from './testTrain';

/** What a reader gives for the state: written, blank rows dropped as the reader drops them. */
function readBack(written: ReturnType<typeof takeRelationSnapshot>, extra: Partial<LoadedProject> = {}): LoadedProject {
  const couplings = written.couplings.filter((c) => c.a !== undefined || c.b !== undefined);
  return {
    ...written,
    couplings: couplingsForStageCount(couplings, written.stages.length) as LoadedProject['couplings'],
    cameraProjection: 'perspective',
    timeScale: 2,
    decimals: 3,
    savedRelationsPanel: null,
    ...extra,
  };
}

describe('a project read back', () => {
  it.each([
    ['with its two blank coupling rows', apply(editor(), { type: 'addPlanetary' })],
    ['with one filled coupling and a blank one', apply(editor(), { type: 'addPlanetary' }, { type: 'setCouplingEnd', index: 0, end: 'a', member: 'omega_b1' }, { type: 'setCouplingEnd', index: 0, end: 'b', member: 'omega_b2' })],
    ['of one stage', editor()],
  ])('%s equals what the reader gave, so it opens clean', (_, saved) => {
    const data = readBack(takeRelationSnapshot(saved));
    const opened = applyLoadedProject(apply(editor(), { type: 'loadExample', id: 'EX3' }), data, '/tmp/x.girx');
    const { stages, speeds, ratio, ratios, couplings, gear } = data;
    expect(takeRelationSnapshot(opened)).toEqual({ stages, speeds, ratio, ratios, couplings, gear });
    expect([opened.timeScale, opened.preferences.decimals, opened.preferences.cameraProjection]).toEqual([2, 3, 'perspective']);
    expect([opened.filePath, opened.panelExample, opened.fitOnNextProps]).toEqual(['/tmp/x.girx', null, true]);
  });

  it('gets two blank rows when a two-stage file brings none, so the reader must apply the same rule', () => {
    const saved = takeRelationSnapshot(apply(editor(), { type: 'addPlanetary' }));
    const raw = { ...readBack(saved), couplings: [] };
    expect(takeRelationSnapshot(applyLoadedProject(editor(), raw, null)).couplings).toEqual([{}, {}]);
  });
});
