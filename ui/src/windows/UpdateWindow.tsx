import { useState } from 'react';
import { getLanguage } from '../core/language';
import { closeAuxWindow } from './auxBus';
import { auxBoxStyle, auxPageStyle } from './auxStyles';
import type { UpdateState } from './busMessages';
import { openExternalUrl } from '../bridge/nativeCommands';
import { readStoredTheme } from '../bridge/theme';
import { readIgnoredUpdateVersion, writeIgnoredUpdateVersion } from './updateCheck';
import { downloadPageUrl, resolveUpdateSite } from './updateSite';
import { UpdateNotice } from './UpdateNotice';
import { useAuxChannel } from './useAuxChannel';

/** The update notice in its own window, for the version the main page or the About window found. */
export function UpdateWindow() {
  const [theme] = useState(() => readStoredTheme());
  const [state, setState] = useState<UpdateState | null>(null);
  const [dontRemind, setDontRemind] = useState(false);
  useAuxChannel({ type: 'update.request' }, (message) => {
    if (message.type !== 'update.state') return;
    setState(message.state);
    setDontRemind(readIgnoredUpdateVersion() === message.state.version);
  });
  const remember = (checked: boolean) => {
    if (!state) return;
    if (checked) writeIgnoredUpdateVersion(state.version);
    else if (readIgnoredUpdateVersion() === state.version) writeIgnoredUpdateVersion(null);
  };
  const lang = state?.lang ?? getLanguage();
  const dark = theme === 'dark';
  return (
    <div data-testid="aux-page-update" style={{ ...auxPageStyle(theme), height: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      {state && (
        <div>
          <UpdateNotice lang={lang} version={state.version} dontRemind={dontRemind}
            containerStyle={{ ...auxBoxStyle(theme), color: dark ? '#f0f0f0' : '#111' }}
            onDontRemindChange={(checked) => {
              setDontRemind(checked);
              remember(checked);
            }}
            onOpenSite={() => {
              remember(dontRemind);
              void openExternalUrl(downloadPageUrl(resolveUpdateSite())).then((opened) => {
                // A page that did not open leaves the window as it is.
                if (opened) void closeAuxWindow();
              });
            }}
            onCancel={() => void closeAuxWindow()} />
        </div>
      )}
    </div>
  );
}
