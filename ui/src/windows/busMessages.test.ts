import { describe, expect, it } from 'vitest';
import { defaultGearProfile } from '../core/gearProfile';
import { readBusMessage } from './busMessages';

const prefsState = {
  decimalSeparator: ',',
  dimensionUnit: 'mm',
  gearPitchStandard: 'module',
  decimals: 2,
  showPartsTree: true,
  exportVisibleOnly: false,
  gearAppearance: 'metallic',
  cameraProjection: 'orthographic',
  windowLayoutMode: 'fixed',
  lang: 'pt',
  theme: 'dark',
};

const gearSettings = {
  ...defaultGearProfile(),
  dimensionUnit: 'in',
  gearPitchStandard: 'module',
  decimals: 3,
  cameraProjection: 'orthographic',
  stageCount: 2,
  sameForAllPlanetaries: false,
  planetaryGearProfiles: [
    { stageId: 1, ...defaultGearProfile() },
    { stageId: 2, ...defaultGearProfile(), moduleMm: 2 },
  ],
};

describe('bus messages read against their records', () => {
  it.each([
    ['prefs.apply', { type: 'prefs.apply', state: prefsState, closeAfter: true }],
    ['prefs.state', { type: 'prefs.state', state: prefsState }],
    ['gear.state', { type: 'gear.state', state: gearSettings, lang: 'en' }],
    ['gear.apply', { type: 'gear.apply', patch: { moduleMm: 2, planetaryGearProfiles: [{ stageId: 1, helixAngleDeg: 5 }] } }],
    ['update.state', { type: 'update.state', state: { lang: 'en', version: '1.3.0' } }],
    ['examples.select', { type: 'examples.select', exampleId: 'EX3' }],
    ['about.state', { type: 'about.state', lang: 'pt' }],
    ['prefs.request', { type: 'prefs.request' }],
  ])('a well-formed %s passes', (_name, message) => {
    expect(readBusMessage(message)).toEqual(message);
  });

  it.each([
    ['not an object', 'prefs.request'],
    ['no type', { state: prefsState }],
    ['an unknown type', { type: 'prefs.explode' }],
    ['a theme that is no theme', { type: 'prefs.apply', state: { ...prefsState, theme: 'x' }, closeAfter: false }],
    ['a language that is no language', { type: 'prefs.apply', state: { ...prefsState, lang: 'fr' }, closeAfter: false }],
    ['decimals out of range', { type: 'prefs.apply', state: { ...prefsState, decimals: 9 }, closeAfter: false }],
    ['decimals as text', { type: 'prefs.state', state: { ...prefsState, decimals: '2' } }],
    ['a flag as text', { type: 'prefs.state', state: { ...prefsState, showPartsTree: 'false' } }],
    ['a missing closeAfter', { type: 'prefs.apply', state: prefsState }],
    ['a missing field', { type: 'prefs.state', state: { ...prefsState, cameraProjection: undefined } }],
    ['an update state with a blank version', { type: 'update.state', state: { lang: 'en', version: '  ' } }],
    ['an update state with a number', { type: 'update.state', state: { lang: 'en', version: 2 } }],
    ['an update state with a huge version', { type: 'update.state', state: { lang: 'en', version: '1'.repeat(65) } }],
    ['an unknown example', { type: 'examples.select', exampleId: 'EX9' }],
    ['gear settings with an infinite module', { type: 'gear.state', state: { ...gearSettings, moduleMm: Infinity }, lang: 'en' }],
    ['gear settings without a language', { type: 'gear.state', state: gearSettings }],
    ['gear settings with a bad stage', { type: 'gear.state', state: { ...gearSettings, planetaryGearProfiles: [{ stageId: 'a' }] }, lang: 'en' }],
    ['a gear patch with text for a number', { type: 'gear.apply', patch: { moduleMm: '2' } }],
    ['a gear patch with a bad tooth profile', { type: 'gear.apply', patch: { toothProfile: 'huge' } }],
    ['a gear patch with a list that is no list', { type: 'gear.apply', patch: { planetaryGearProfiles: {} } }],
  ])('%s is dropped', (_name, message) => {
    expect(readBusMessage(message)).toBeNull();
  });

  it('trims the version of an update state and fills missing gear settings with their defaults', () => {
    expect(readBusMessage({ type: 'update.state', state: { lang: 'pt', version: ' 1.3.0 ' } }))
      .toEqual({ type: 'update.state', state: { lang: 'pt', version: '1.3.0' } });
    const bare = { ...defaultGearProfile(), stageCount: 1 };
    const read = readBusMessage({ type: 'gear.state', state: bare, lang: 'pt' });
    expect(read).toMatchObject({ state: { dimensionUnit: 'mm', gearPitchStandard: 'module', decimals: 6, sameForAllPlanetaries: true, planetaryGearProfiles: [] } });
  });
});
