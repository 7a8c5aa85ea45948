// The page's entry: start-up (theme, installer language), then the editor or, in an auxiliary
// window, that window's page, mounted into #root.

import { createRoot } from 'react-dom/client';
import { MainEditor } from './editor/components/MainEditor';
import { detectAuxWindowKind } from './shell/auxKinds';
import { FrontendReadyNotifier } from './shell/FrontendReadyNotifier';
import { startPage } from './shell/startPage';
import { SaveVideoWindow } from './video/SaveVideoWindow';
import './shell/theme.css';
import './editor/components/editor.css';

const kind = detectAuxWindowKind(globalThis, globalThis.location?.hash ?? '');

void startPage((root) => {
  createRoot(root).render(
    <>
      {kind === 'save-video' ? <SaveVideoWindow /> : <MainEditor />}
      <FrontendReadyNotifier />
    </>,
  );
});
