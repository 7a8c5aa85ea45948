// The messages of the window bus and their checks. Any page of the program can post on the bus, so a
// message is read against its record before anyone acts on it: a message that does not fit is dropped
// whole, never applied or stored in part.

import type { GearProfile, PlanetaryGearProfile } from '../core/gearProfile';
import type { GearProfileSettings } from '../core/gearProfileSettings';
import { isCameraProjection, isDecimalSeparator, isGearAppearance, isWindowLayoutMode } from '../core/preferences';
import { isLanguage, type Language } from '../core/textDictionary';
import { maxStages } from '../core/trainLimits';
import { isDimensionUnit, isGearPitchStandard } from '../core/units';
import type { ExampleId } from '../editor/editorState';
import { isExampleId } from '../editor/examples';
import type { PreferencesState } from './preferencesState';

export interface UpdateState {
  lang: Language;
  version: string;
}

/** What the main page sends a save-video page; its fields are read by that page. */
export type VideoWindowPayload = Record<string, unknown> & { lang: Language };

export type BusMessage =
  | { type: 'prefs.request' }
  | { type: 'prefs.state'; state: PreferencesState }
  | { type: 'prefs.apply'; state: PreferencesState; closeAfter: boolean }
  | { type: 'prefs.resetWindowsLayout' }
  | { type: 'gear.request' }
  | { type: 'gear.state'; state: GearProfileSettings; lang: Language }
  | { type: 'gear.apply'; patch: Record<string, unknown> }
  | { type: 'about.request' }
  | { type: 'about.state'; lang: Language }
  | { type: 'update.request' }
  | { type: 'update.state'; state: UpdateState }
  | { type: 'examples.request' }
  | { type: 'examples.state'; lang: Language }
  | { type: 'examples.select'; exampleId: ExampleId }
  | { type: 'video.request' }
  | { type: 'video.state'; state: VideoWindowPayload }
  | { type: 'video.export'; request: Record<string, unknown> };

export type BusMessageType = BusMessage['type'];

type Rec = Record<string, unknown>;

const isRecord = (value: unknown): value is Rec =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

const own = (record: Rec, key: string): unknown => (Object.hasOwn(record, key) ? record[key] : undefined);

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** The published version as the bus carries it: a trimmed, non-empty text of reasonable length. */
export const maxVersionLength = 64;

export function readUpdateState(value: unknown): UpdateState | null {
  if (!isRecord(value)) return null;
  const lang = own(value, 'lang');
  const version = own(value, 'version');
  if (!isLanguage(lang) || typeof version !== 'string') return null;
  const trimmed = version.trim();
  if (trimmed === '' || trimmed.length > maxVersionLength) return null;
  return { lang, version: trimmed };
}

/** All eleven fields, each one of its values; decimals a whole number 0 to 8. */
export function readPreferencesState(value: unknown): PreferencesState | null {
  if (!isRecord(value)) return null;
  const f = (key: string) => own(value, key);
  const decimals = f('decimals');
  const state = {
    decimalSeparator: f('decimalSeparator'),
    dimensionUnit: f('dimensionUnit'),
    gearPitchStandard: f('gearPitchStandard'),
    decimals,
    showPartsTree: f('showPartsTree'),
    exportVisibleOnly: f('exportVisibleOnly'),
    gearAppearance: f('gearAppearance'),
    cameraProjection: f('cameraProjection'),
    windowLayoutMode: f('windowLayoutMode'),
    lang: f('lang'),
    theme: f('theme'),
  };
  const valid =
    isDecimalSeparator(state.decimalSeparator) &&
    isDimensionUnit(state.dimensionUnit) &&
    isGearPitchStandard(state.gearPitchStandard) &&
    Number.isInteger(decimals) &&
    (decimals as number) >= 0 &&
    (decimals as number) <= 8 &&
    typeof state.showPartsTree === 'boolean' &&
    typeof state.exportVisibleOnly === 'boolean' &&
    isGearAppearance(state.gearAppearance) &&
    isCameraProjection(state.cameraProjection) &&
    isWindowLayoutMode(state.windowLayoutMode) &&
    isLanguage(state.lang) &&
    (state.theme === 'light' || state.theme === 'dark');
  return valid ? (state as PreferencesState) : null;
}

const profileNumberFields = [
  'pressureAngleDeg',
  'helixAngleDeg',
  'gearWidth',
  'moduleMm',
  'ringThickness',
  'stageSpacing',
  'backlash',
] as const;

/** Gear data fields that are present must have their kind: finite numbers, booleans, a tooth profile. */
function profileFieldsFit(record: Rec, required: boolean): boolean {
  for (const key of profileNumberFields) {
    const value = own(record, key);
    if (value === undefined ? required : !finite(value)) return false;
  }
  for (const key of ['backlashPlanetsOnly', 'undercut'] as const) {
    const value = own(record, key);
    if (value === undefined ? required : typeof value !== 'boolean') return false;
  }
  const tooth = own(record, 'toothProfile');
  if (tooth === undefined ? required : tooth !== 'standard' && tooth !== 'lowered') return false;
  return true;
}


/**
 * An optional list of stage profiles; `complete` asks every profile field of each entry. A list longer
 * than any train the editor can hold is refused rather than walked.
 */
function stageListFits(value: unknown, complete: boolean): boolean {
  if (value === undefined) return true;
  if (!Array.isArray(value) || value.length > maxStages) return false;
  return value.every((item) => isRecord(item) && finite(own(item, 'stageId')) && profileFieldsFit(item, complete));
}

/** The editor's gear settings as the gear page receives them. */
export function readGearProfileSettings(value: unknown): GearProfileSettings | null {
  if (!isRecord(value) || !profileFieldsFit(value, true)) return null;
  const unit = own(value, 'dimensionUnit');
  const standard = own(value, 'gearPitchStandard');
  const decimals = own(value, 'decimals');
  const stageCount = own(value, 'stageCount');
  const same = own(value, 'sameForAllPlanetaries');
  const projection = own(value, 'cameraProjection');
  if (unit !== undefined && !isDimensionUnit(unit)) return null;
  if (standard !== undefined && !isGearPitchStandard(standard)) return null;
  if (decimals !== undefined && !finite(decimals)) return null;
  if (!finite(stageCount) || stageCount < 0 || stageCount > maxStages) return null;
  if (same !== undefined && typeof same !== 'boolean') return null;
  if (projection !== undefined && !isCameraProjection(projection)) return null;
  if (!stageListFits(own(value, 'planetaryGearProfiles'), true)) return null;
  const profile = {} as GearProfile;
  for (const key of profileNumberFields) profile[key] = own(value, key) as number;
  profile.backlashPlanetsOnly = own(value, 'backlashPlanetsOnly') as boolean;
  profile.undercut = own(value, 'undercut') as boolean;
  profile.toothProfile = own(value, 'toothProfile') as GearProfile['toothProfile'];
  const list = (own(value, 'planetaryGearProfiles') as Rec[] | undefined) ?? [];
  return {
    ...profile,
    dimensionUnit: unit ?? 'mm',
    gearPitchStandard: standard ?? 'module',
    decimals: decimals ?? 6,
    cameraProjection: projection ?? 'orthographic',
    stageCount,
    sameForAllPlanetaries: same !== false,
    planetaryGearProfiles: list.map((item) => {
      const entry = { stageId: own(item, 'stageId') } as PlanetaryGearProfile;
      for (const key of profileNumberFields) entry[key] = own(item, key) as number;
      entry.backlashPlanetsOnly = own(item, 'backlashPlanetsOnly') as boolean;
      entry.undercut = own(item, 'undercut') as boolean;
      entry.toothProfile = own(item, 'toothProfile') as GearProfile['toothProfile'];
      return entry;
    }),
  };
}

/** A gear.apply patch: a record whose present fields have their kinds; the editor clamps the values. */
export function readGearPatch(value: unknown): Record<string, unknown> | null {
  if (!isRecord(value) || !profileFieldsFit(value, false)) return null;
  const same = own(value, 'sameForAllPlanetaries');
  if (same !== undefined && typeof same !== 'boolean') return null;
  if (!stageListFits(own(value, 'planetaryGearProfiles'), false)) return null;
  return value;
}

const bare = new Set<BusMessageType>([
  'prefs.request',
  'prefs.resetWindowsLayout',
  'gear.request',
  'about.request',
  'update.request',
  'examples.request',
  'video.request',
]);

/** The type a refused message claimed, for the log; null when it named none. */
export function claimedType(raw: unknown): string | null {
  if (!isRecord(raw)) return null;
  const type = own(raw, 'type');
  return typeof type === 'string' ? type : null;
}

/** A message that did not fit is said in the log, so that a window left waiting for it can be traced. */
export function logRefusedBusMessage(raw: unknown, receiver: string): void {
  const type = claimedType(raw);
  console.warn(
    type === null
      ? `The ${receiver} refused a window bus message without a type.`
      : `The ${receiver} refused a window bus message "${type}": it is unknown or its payload does not fit.`,
  );
}

/** The message as its record, or null when it is not one of the bus's messages or its payload does not fit. */
export function readBusMessage(raw: unknown): BusMessage | null {
  if (!isRecord(raw)) return null;
  const type = own(raw, 'type');
  if (typeof type !== 'string') return null;
  if (bare.has(type as BusMessageType)) return { type } as BusMessage;
  const field = (key: string) => own(raw, key);
  switch (type) {
    case 'prefs.state': {
      const state = readPreferencesState(field('state'));
      return state ? { type, state } : null;
    }
    case 'prefs.apply': {
      const state = readPreferencesState(field('state'));
      const closeAfter = field('closeAfter');
      return state && typeof closeAfter === 'boolean' ? { type, state, closeAfter } : null;
    }
    case 'gear.state': {
      const state = readGearProfileSettings(field('state'));
      const lang = field('lang');
      return state && isLanguage(lang) ? { type, state, lang } : null;
    }
    case 'gear.apply': {
      const patch = readGearPatch(field('patch'));
      return patch ? { type, patch } : null;
    }
    case 'about.state':
    case 'examples.state': {
      const lang = field('lang');
      return isLanguage(lang) ? { type, lang } : null;
    }
    case 'update.state': {
      const state = readUpdateState(field('state'));
      return state ? { type, state } : null;
    }
    case 'examples.select': {
      const exampleId = field('exampleId');
      return isExampleId(exampleId) ? { type, exampleId } : null;
    }
    case 'video.state': {
      const state = field('state');
      return isRecord(state) && isLanguage(own(state, 'lang')) ? { type, state: state as VideoWindowPayload } : null;
    }
    case 'video.export': {
      const request = field('request');
      return isRecord(request) ? { type, request } : null;
    }
    default:
      return null;
  }
}
