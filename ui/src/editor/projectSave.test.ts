import { describe, expect, it, vi } from 'vitest';
import { saveProject, saveProjectAs, type SaveRoads } from './projectSave';

const project = { text: '{"version":1}', defaultName: 'Untitled.girx', downloadName: 'trem.girx' };

function roads(desktop: boolean, answers: { dialog?: string | null; write?: boolean } = {}) {
  return {
    desktop,
    download: vi.fn(),
    saveDialog: vi.fn(async () => answers.dialog ?? null),
    saveToPath: vi.fn(async () => answers.write ?? false),
  } satisfies SaveRoads;
}

describe('saving a project', () => {
  it('downloads in web mode, for Save and Save As alike', async () => {
    for (const save of [(r: SaveRoads) => saveProjectAs(project, r), (r: SaveRoads) => saveProject(project, '/x/trem.girx', r)]) {
      const r = roads(false);
      await expect(save(r)).resolves.toEqual({ saved: true, path: null });
      expect(r.download).toHaveBeenCalledWith(project.text, 'trem.girx');
      expect([r.saveDialog.mock.calls.length, r.saveToPath.mock.calls.length]).toEqual([0, 0]);
    }
  });

  it.each([
    ['Save As takes the chosen path', 'as', null, { dialog: '/home/ana/g.girx' }, { saved: true, path: '/home/ana/g.girx' }, 1],
    ['Save As cancelled saves nothing', 'as', '/x/a.girx', { dialog: null }, { saved: false }, 1],
    ['Save writes the current file', 'save', '/x/a.girx', { write: true }, { saved: true, path: '/x/a.girx' }, 0],
    ['Save of a failed write asks where', 'save', '/x/a.girx', { write: false, dialog: '/y/b.girx' }, { saved: true, path: '/y/b.girx' }, 1],
    ['Save of a never-saved project asks where', 'save', null, { dialog: null }, { saved: false }, 1],
  ] as const)('%s on the desktop', async (_name, kind, path, answers, expected, dialogs) => {
    const r = roads(true, answers);
    const outcome = kind === 'as' ? await saveProjectAs(project, r) : await saveProject(project, path, r);
    expect(outcome).toEqual(expected);
    expect(r.saveDialog).toHaveBeenCalledTimes(dialogs);
    if (dialogs) expect(r.saveDialog).toHaveBeenCalledWith('Untitled.girx', project.text);
    expect(r.download).not.toHaveBeenCalled();
  });
});
