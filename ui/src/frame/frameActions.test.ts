import { describe, expect, it } from 'vitest';
import type { MainEditorHandle } from '../editor/mainEditorHandle';
import { handleMenuId, initialEditorFacts, isMenuIdEnabled, menuTarget, type EditorFacts, type FrameCommands } from './frameActions';

const facts = (over: Partial<EditorFacts> = {}): EditorFacts => ({ ...initialEditorFacts, ...over });
const threeStages = facts({ stageIds: [1, 2, 3], addPlanetAllowed: { 1: true, 2: false, 3: true } });

function fakeCommands() {
  const calls: string[] = [];
  const handle = new Proxy({} as MainEditorHandle, {
    get: (_t, name: string) => (...args: unknown[]) => {
      calls.push(args.length ? `${name}(${args.join(',')})` : name);
      return name.startsWith('export') ? Promise.resolve() : undefined;
    },
  });
  const commands: FrameCommands = {
    handle,
    startNewProject: () => calls.push('new'),
    openProject: () => calls.push('open'),
    exitApp: () => calls.push('exit'),
    showUserGuide: () => calls.push('guide'),
    askStageAndAddPlanet: () => calls.push('askStage'),
    loadExample: (id) => calls.push(`example ${id}`),
    openAuxiliary: (kind) => calls.push(`aux ${kind}`),
  };
  return { calls, commands };
}

describe('menu item ids', () => {
  it.each([
    ['file.new', 'new'],
    ['file.open', 'open'],
    ['file.save', 'savePlanetaryCurrent'],
    ['file.save_as', 'savePlanetary'],
    ['file.export.stl', 'exportSTL'],
    ['file.export.dxf', 'exportDXF'],
    ['file.save_video', 'aux save-video'],
    ['file.examples', 'aux examples'],
    ['file.example.3', 'example EX3'],
    ['file.preferences', 'aux preferences'],
    ['file.exit', 'exit'],
    ['tools.add_planet', 'askStage'],
    ['tools.add_planet.stage.3', 'addPlanetToStage(3)'],
    ['tools.add_speed', 'addSpeed'],
    ['tools.add_planetary', 'addPlanetary'],
    ['tools.add_coupling', 'addCoupling'],
    ['tools.add_speed_ratio', 'addSpeedRatio'],
    ['tools.save_relations', 'saveRelationsSnapshot'],
    ['tools.gear_profile', 'aux gear-profile'],
    ['help.user_guide', 'guide'],
    ['help.about', 'aux about'],
  ])('%s runs %s', (id, call) => {
    const { calls, commands } = fakeCommands();
    expect(handleMenuId(id, threeStages, commands)).toBe(true);
    expect(calls).toEqual([call]);
  });

  it.each([
    ['an unknown id', 'file.nope'],
    ['an empty id', ''],
    ['a number', 7],
    ['null', null],
    ['a stage item that is not a number', 'tools.add_planet.stage.two'],
    ['a stage item with no number', 'tools.add_planet.stage.'],
    ['a stage that may not take a planet', 'tools.add_planet.stage.2'],
    ['a stage that does not exist', 'tools.add_planet.stage.9'],
    ['a prototype key', 'constructor'],
  ])('%s does nothing', (_what, id) => {
    const { calls, commands } = fakeCommands();
    expect(handleMenuId(id, threeStages, commands)).toBe(false);
    expect(calls).toEqual([]);
  });

  it('reads the stage number as a number', () => {
    expect(menuTarget('tools.add_planet.stage.3.0')).toEqual({ kind: 'stage', stageId: 3 });
  });

  it.each([
    ['tools.add_coupling', facts({ stageIds: [1] }), false],
    ['tools.add_coupling', facts({ stageIds: [1, 2] }), true],
    ['tools.add_planet', facts({ canAddPlanet: false }), false],
    ['tools.add_planetary', facts({ canAddPlanetary: false }), false],
    ['tools.add_planet.stage.1', facts({ stageIds: [1] }), true],
    ['file.new', facts({ canAddPlanet: false, canAddPlanetary: false, stageIds: [] }), true],
  ])('%s enabled in %o: %s', (id, f, enabled) => {
    expect(isMenuIdEnabled(id, f)).toBe(enabled);
  });
});
