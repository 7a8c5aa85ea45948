// The page's entry: start-up (theme, installer language), then the frame and its editor mounted into #root.

import { createRoot } from 'react-dom/client';
import { AppShell } from './shell/AppShell';
import { FrontendReadyNotifier } from './shell/FrontendReadyNotifier';
import { startPage } from './shell/startPage';
import './shell/theme.css';
import './editor/components/editor.css';

void startPage((root) => {
  createRoot(root).render(
    <>
      <AppShell />
      <FrontendReadyNotifier />
    </>,
  );
});
