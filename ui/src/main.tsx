// The page's entry: start-up (theme, installer language), then the frame and its editor, or the
// auxiliary page of this window's kind, mounted into #root.

import { createRoot } from 'react-dom/client';
import { AppShell } from './shell/AppShell';
import { detectAuxWindowKind } from './shell/auxKinds';
import { AuxWindowRouter } from './shell/AuxWindowRouter';
import { FrontendReadyNotifier } from './shell/FrontendReadyNotifier';
import { startPage } from './shell/startPage';
import './shell/theme.css';
import './editor/components/editor.css';

const auxKind = detectAuxWindowKind(globalThis, globalThis.location?.hash ?? '');

void startPage((root) => {
  createRoot(root).render(
    <>
      {auxKind ? <AuxWindowRouter kind={auxKind} /> : <AppShell />}
      <FrontendReadyNotifier />
    </>,
  );
});
