// The page's entry: start-up (theme, installer language), then the frame and its editor, or the
// auxiliary page of this window's kind, mounted into #root.

// First: the start-up steps before the mount begin as soon as the script runs.
import { preparedPage } from './bridge/pageStartEarly';
import { createRoot } from 'react-dom/client';
import { AppShell } from './frame/AppShell';
import { detectAuxWindowKind } from './windows/auxKinds';
import { AuxWindowRouter } from './windows/AuxWindowRouter';
import { FrontendReadyNotifier } from './bridge/FrontendReadyNotifier';
import { startPage } from './bridge/startPage';
import './bridge/theme.css';
import './editor/components/editor.css';

const auxKind = detectAuxWindowKind(globalThis, globalThis.location?.hash ?? '');

void startPage((root) => {
  createRoot(root).render(
    <>
      <FrontendReadyNotifier />
      {auxKind ? <AuxWindowRouter kind={auxKind} /> : <AppShell />}
    </>,
  );
}, preparedPage);
