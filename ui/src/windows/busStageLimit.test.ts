// The window bus and the editor hold one stage limit: every train the editor can build reaches the
// gear data window and comes back from it, and what the bus refuses is said, and answered.

import { afterEach, describe, expect, it, vi } from 'vitest';
import { buildGearProfileSettings } from '../core/gearProfileSettings';
import { maxStages } from '../core/trainLimits';
import { applyEditorEdit } from '../editor/editorEdits';
import { canAddPlanetary } from '../editor/trainEdits';
import { editor } from '../editor/testTrain';
import type { EditorState } from '../editor/editorState';
import type { BusChannel } from './auxBus';
import { busChannelName } from './auxKinds';
import { readBusMessage } from './busMessages';
import { receiveGearSettings, setGearWindowSameForAll, gearWindowPatch } from './gearWindowModel';
import { createMainBusServer } from './mainBusServer';
import { buildPreferencesState } from './preferencesState';

/** The editor's train after `n` stages were asked for, one "Add planetary" at a time. */
function withStages(n: number): EditorState {
  let state = editor();
  for (let i = 1; i < n; i++) state = applyEditorEdit(state, { type: 'addPlanetary' });
  return state;
}

/** What a message is after the trip over a channel: its structured clone. */
const overTheBus = (message: unknown) => readBusMessage(structuredClone(message));

describe('the stage limit of the editor and the bus', () => {
  it('the editor adds no stage beyond the limit', () => {
    const full = withStages(maxStages + 5);
    expect(full.stages).toHaveLength(maxStages);
    expect(canAddPlanetary(full)).toBe(false);
    expect(canAddPlanetary(withStages(maxStages - 1))).toBe(true);
    expect(applyEditorEdit(full, { type: 'addPlanetary' })).toBe(full);
  });

  it.each([1, 2, maxStages])('a train of %d stages reaches the gear window and its Apply comes back', (n) => {
    const state = withStages(n);
    const settings = buildGearProfileSettings(state.gear, state.stages, state.preferences);
    const received = overTheBus({ type: 'gear.state', state: settings, lang: 'en' });
    expect(received?.type).toBe('gear.state');
    if (received?.type !== 'gear.state') return;
    expect(received.state.stageCount).toBe(n);
    // The window's own table form, one column per stage, applied.
    const perStage = n > 1 ? setGearWindowSameForAll(receiveGearSettings(received.state), false) : receiveGearSettings(received.state);
    const patch = gearWindowPatch(perStage);
    expect(overTheBus({ type: 'gear.apply', patch })).toEqual({ type: 'gear.apply', patch });
  });
});

describe('a message the bus refuses', () => {
  const opened: BroadcastChannel[] = [];
  afterEach(() => {
    for (const c of opened.splice(0)) c.close();
    vi.restoreAllMocks();
  });
  const channel = (scope: string) => {
    const c = new BroadcastChannel(busChannelName(scope));
    opened.push(c);
    return c;
  };

  it('is logged, and a refused choice is answered with what holds', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const state = withStages(2);
    const settings = buildGearProfileSettings(state.gear, state.stages, state.preferences);
    const server = createMainBusServer(() => channel('limits') as unknown as BusChannel, {
      lang: () => 'en',
      preferencesState: () => buildPreferencesState(null, 'en', 'light'),
      applyPreferencesState: vi.fn(),
      resetWindowsLayout: vi.fn(),
      editorGearSettings: () => settings,
      applyGearPatch: vi.fn(),
      selectExample: vi.fn(),
    });
    const page = channel('limits');
    const received: unknown[] = [];
    page.onmessage = (event) => received.push(event.data);
    const tooMany = Array.from({ length: maxStages + 1 }, (_, i) => ({ stageId: i + 1 }));
    page.postMessage({ type: 'gear.apply', patch: { planetaryGearProfiles: tooMany } });
    page.postMessage({ type: 'prefs.apply', state: { theme: 'x' }, closeAfter: true });
    page.postMessage({ type: 'no.such' });
    await vi.waitFor(() => expect(received).toHaveLength(2));
    expect(received).toEqual([
      { type: 'gear.state', state: settings, lang: 'en' },
      { type: 'prefs.state', state: buildPreferencesState(null, 'en', 'light') },
    ]);
    await vi.waitFor(() => expect(warn).toHaveBeenCalledTimes(3));
    expect(warn.mock.calls.map((c) => String(c[0]))).toEqual([
      expect.stringContaining('"gear.apply"'),
      expect.stringContaining('"prefs.apply"'),
      expect.stringContaining('"no.such"'),
    ]);
    server.close();
  });
});
