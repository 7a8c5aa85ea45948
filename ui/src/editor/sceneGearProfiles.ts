// The gear data the 3D view draws each stage with. The view's train follows the typed counts only
// after the typing delay, so the list is keyed on the view's stages, not on the form's: a committed
// count must not hand the view a new list (and with it a new scene to work out) before its train.

import { buildGearProfileSettings, type GearProfileSettings } from '../core/gearProfileSettings';
import type { EditorSnapshot } from './editorStore';

export type SceneGearProfiles = GearProfileSettings['planetaryGearProfiles'];

/**
 * A selector of the view's per-stage gear data: the same list, by identity, for as long as the gear
 * data, the preferences and the ids of the view's stages stay the same.
 */
export function createSceneGearProfilesSelector(): (snapshot: EditorSnapshot) => SceneGearProfiles {
  let last: { gear: unknown; preferences: unknown; ids: string; profiles: SceneGearProfiles } | null = null;
  return ({ editor, scene }) => {
    const ids = scene.stages.map((s) => s.id).join(',');
    if (last && last.gear === editor.gear && last.preferences === editor.preferences && last.ids === ids) return last.profiles;
    const profiles = buildGearProfileSettings(editor.gear, scene.stages, editor.preferences).planetaryGearProfiles;
    last = { gear: editor.gear, preferences: editor.preferences, ids, profiles };
    return profiles;
  };
}
