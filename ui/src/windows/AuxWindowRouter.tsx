import type { ComponentType } from 'react';
import { AboutWindow } from './AboutWindow';
import type { AuxWindowKind } from './auxKinds';
import { ExamplesWindow } from './ExamplesWindow';
import { GearProfileWindow } from './GearProfileWindow';
import { PreferencesWindow } from './PreferencesWindow';
import { UpdateWindow } from './UpdateWindow';
import { SaveVideoWindow } from './SaveVideoWindow';

/** The page each kind of auxiliary window shows. */
export const auxPageComponents: Record<AuxWindowKind, ComponentType | null> = {
  preferences: PreferencesWindow,
  'gear-profile': GearProfileWindow,
  about: AboutWindow,
  examples: ExamplesWindow,
  update: UpdateWindow,
  'save-video': SaveVideoWindow,
};

/** Shows the auxiliary page of this window's kind instead of the editor. */
export function AuxWindowRouter({ kind }: { kind: AuxWindowKind }) {
  const Page = auxPageComponents[kind];
  return Page ? <Page /> : null;
}
