import { afterEach, describe, expect, it, vi } from 'vitest';
import { defaultGearProfile } from '../core/gearProfile';
import type { GearProfileSettings } from '../core/gearProfileSettings';
import type { Language } from '../core/textDictionary';
import type { BusChannel } from './auxBus';
import { busChannelName } from './auxKinds';
import { createMainBusServer, type MainBusTargets } from './mainBusServer';
import { buildPreferencesState } from './preferencesState';

// Node's own BroadcastChannel: the server and the "auxiliary page" below really talk over it.
const opened: BroadcastChannel[] = [];
const channel = (name: string): BroadcastChannel => {
  const c = new BroadcastChannel(name);
  opened.push(c);
  return c;
};
afterEach(() => {
  for (const c of opened.splice(0)) c.close();
});

const settings: GearProfileSettings = {
  ...defaultGearProfile(),
  dimensionUnit: 'mm',
  gearPitchStandard: 'module',
  decimals: 1,
  cameraProjection: 'orthographic',
  stageCount: 1,
  sameForAllPlanetaries: true,
  planetaryGearProfiles: [{ stageId: 1, ...defaultGearProfile() }],
};

function serverOn(scope: string, overrides: Partial<MainBusTargets> = {}) {
  let lang: Language = 'pt';
  let opens = 0;
  const targets: MainBusTargets = {
    lang: () => lang,
    preferencesState: () => buildPreferencesState(null, lang, 'light'),
    applyPreferencesState: vi.fn(),
    resetWindowsLayout: vi.fn(),
    editorGearSettings: () => settings,
    applyGearPatch: vi.fn(),
    selectExample: vi.fn(),
    ...overrides,
  };
  const server = createMainBusServer(() => {
    opens += 1;
    return channel(busChannelName(scope)) as unknown as BusChannel;
  }, targets);
  return { server, targets, setLang: (next: Language) => { lang = next; }, opens: () => opens };
}

/** An auxiliary page on the scope: what it receives, in order. */
function pageOn(scope: string) {
  const c = channel(busChannelName(scope));
  const received: unknown[] = [];
  c.onmessage = (event) => received.push(event.data);
  const next = (count: number) => vi.waitFor(() => expect(received.length).toBeGreaterThanOrEqual(count));
  return { post: (m: unknown) => c.postMessage(m), received, next };
}

describe('the main page bus server', () => {
  it('answers each request on its scope with the state of the moment, on one channel for the run', async () => {
    const { server, setLang, opens } = serverOn('run1');
    const page = pageOn('run1');
    page.post({ type: 'about.request' });
    await page.next(1);
    setLang('en');
    page.post({ type: 'examples.request' });
    page.post({ type: 'prefs.request' });
    page.post({ type: 'gear.request' });
    await page.next(4);
    expect(page.received).toEqual([
      { type: 'about.state', lang: 'pt' },
      { type: 'examples.state', lang: 'en' },
      { type: 'prefs.state', state: buildPreferencesState(null, 'en', 'light') },
      { type: 'gear.state', state: settings, lang: 'en' },
    ]);
    expect(opens()).toBe(1);
    server.close();
  });

  it('applies valid choices and drops a message whose payload does not fit its record', async () => {
    const { server, targets } = serverOn('run2');
    const page = pageOn('run2');
    const good = buildPreferencesState(null, 'en', 'dark');
    page.post({ type: 'prefs.apply', state: { ...good, theme: 'x' }, closeAfter: false });
    page.post({ type: 'gear.apply', patch: { moduleMm: 'big' } });
    page.post({ type: 'examples.select', exampleId: 'EX7' });
    page.post({ type: 'update.state', state: { lang: 'en', version: {} } });
    page.post({ type: 'prefs.apply', state: good, closeAfter: true });
    page.post({ type: 'gear.apply', patch: { moduleMm: 2 } });
    page.post({ type: 'examples.select', exampleId: 'EX3' });
    page.post({ type: 'prefs.resetWindowsLayout' });
    await vi.waitFor(() => expect(targets.resetWindowsLayout).toHaveBeenCalledTimes(1));
    expect(targets.applyPreferencesState).toHaveBeenCalledTimes(1);
    expect(targets.applyPreferencesState).toHaveBeenCalledWith(good);
    expect(targets.applyGearPatch).toHaveBeenCalledTimes(1);
    expect(targets.applyGearPatch).toHaveBeenCalledWith({ moduleMm: 2 });
    expect(targets.selectExample).toHaveBeenCalledTimes(1);
    expect(targets.selectExample).toHaveBeenCalledWith('EX3');
    expect(server.lastUpdateState()).toBeNull();
    server.close();
  });

  it('keeps the update state the about page reports and hands it to the update page', async () => {
    const { server } = serverOn('run3');
    const about = pageOn('run3');
    about.post({ type: 'update.request' });
    about.post({ type: 'update.state', state: { lang: 'en', version: '2.0.0' } });
    await vi.waitFor(() => expect(server.lastUpdateState()).toEqual({ lang: 'en', version: '2.0.0' }));
    // Nothing was held when the first request came, so it went unanswered.
    expect(about.received).toEqual([]);
    about.post({ type: 'update.request' });
    await about.next(1);
    expect(about.received).toEqual([{ type: 'update.state', state: { lang: 'en', version: '2.0.0' } }]);
    server.close();
  });

  it('pushes new gear settings, and leaves a gear request unanswered while there are none', async () => {
    const { server } = serverOn('run4', { editorGearSettings: () => null });
    const page = pageOn('run4');
    page.post({ type: 'gear.request' });
    page.post({ type: 'about.request' });
    await page.next(1);
    expect(page.received).toEqual([{ type: 'about.state', lang: 'pt' }]);
    const changed = { ...settings, moduleMm: 3 };
    server.gearSettingsChanged(changed);
    page.post({ type: 'gear.request' });
    await page.next(3);
    expect(page.received.slice(1)).toEqual([
      { type: 'gear.state', state: changed, lang: 'pt' },
      { type: 'gear.state', state: changed, lang: 'pt' },
    ]);
    server.close();
  });

  it('is not heard on another scope, and hears nothing from it', async () => {
    const { server, targets } = serverOn('mine');
    const stranger = pageOn('other');
    const own = pageOn('mine');
    stranger.post({ type: 'prefs.resetWindowsLayout' });
    stranger.post({ type: 'about.request' });
    server.post({ type: 'about.state', lang: 'en' });
    await own.next(1);
    own.post({ type: 'about.request' });
    await own.next(2);
    expect(targets.resetWindowsLayout).not.toHaveBeenCalled();
    expect(stranger.received).toEqual([]);
    server.close();
  });

  it('hands save-video messages to the video slot, and ignores them without one', async () => {
    const video = vi.fn((_message, post) => post({ type: 'video.state', state: { lang: 'en' } }));
    const { server } = serverOn('run5', { video });
    const page = pageOn('run5');
    page.post({ type: 'video.request' });
    await page.next(1);
    expect(video.mock.calls[0][0]).toEqual({ type: 'video.request' });
    expect(page.received).toEqual([{ type: 'video.state', state: { lang: 'en' } }]);
    server.close();
    const bare = serverOn('run6').server;
    expect(() => bare.receive({ type: 'video.request' })).not.toThrow();
    bare.close();
  });
});
