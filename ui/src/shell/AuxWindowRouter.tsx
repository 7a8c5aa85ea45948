import type { ComponentType } from 'react';
import { AboutWindow } from './AboutWindow';
import type { AuxWindowKind } from './auxKinds';
import { ExamplesWindow } from './ExamplesWindow';
import { GearProfileWindow } from './GearProfileWindow';
import { PreferencesWindow } from './PreferencesWindow';
import { UpdateWindow } from './UpdateWindow';

/**
 * The page each kind of auxiliary window shows. The save-video page plugs in here with the video
 * export; until then its window stays empty.
 */
export const auxPageComponents: Record<AuxWindowKind, ComponentType | null> = {
  preferences: PreferencesWindow,
  'gear-profile': GearProfileWindow,
  about: AboutWindow,
  examples: ExamplesWindow,
  update: UpdateWindow,
  'save-video': null,
};

/** Shows the auxiliary page of this window's kind instead of the editor. */
export function AuxWindowRouter({ kind }: { kind: AuxWindowKind }) {
  const Page = auxPageComponents[kind];
  return Page ? <Page /> : null;
}
