// The page's entry: start-up (theme, installer language), then the frame and its editor, or the
// auxiliary page of this window's kind, mounted into #root.

// First: the start-up steps before the mount begin as soon as the script runs.
import { preparedPage } from './bridge/pageStartEarly';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { AppShell } from './frame/AppShell';
import { detectAuxWindowKind } from './windows/auxKinds';
import { AuxWindowRouter } from './windows/AuxWindowRouter';
import { FrontendReadyNotifier } from './bridge/FrontendReadyNotifier';
import { startPage } from './bridge/startPage';
import './bridge/theme.css';
import './editor/components/editor.css';

const auxKind = detectAuxWindowKind(globalThis, globalThis.location?.hash ?? '');

void startPage((root) => {
  const reactRoot = createRoot(root);
  // Rendered in this task rather than the next one the scheduler would take: the main window waits
  // for the first render, and the hop cost a few milliseconds of its start.
  flushSync(() => reactRoot.render(
    <>
      <FrontendReadyNotifier />
      {auxKind ? <AuxWindowRouter kind={auxKind} /> : <AppShell />}
    </>,
  ));
}, preparedPage);
