import { useState } from 'react';
import { getLanguage } from '../core/language';
import type { Language } from '../core/textDictionary';
import { closeAuxWindow, sendOnce } from './auxBus';
import { auxButtonStyle, auxPageStyle } from './auxStyles';
import { auxTexts } from './auxTexts';
import { PreferencesForm } from './PreferencesForm';
import type { PreferencesState, PreferencesTab } from './preferencesState';
import { useAuxChannel } from './useAuxChannel';

/** The preferences in their own window: the main page sends the state and takes back the choice. */
export function PreferencesWindow() {
  const [lang, setLang] = useState<Language>(() => getLanguage());
  const [working, setWorking] = useState<PreferencesState | null>(null);
  const [tab, setTab] = useState<PreferencesTab>('units');
  useAuxChannel({ type: 'prefs.request' }, (message) => {
    if (message.type !== 'prefs.state') return;
    setWorking(message.state);
    setLang(message.state.lang);
  });
  const t = auxTexts[lang];
  const send = (closeAfter: boolean) => {
    if (working === null) return;
    setLang(working.lang);
    sendOnce({ type: 'prefs.apply', state: working, closeAfter });
    if (closeAfter) void closeAuxWindow();
  };
  // Always the light classic look, whatever the theme.
  return (
    <div data-testid="aux-page-preferences" style={{ ...auxPageStyle('light'), height: '100vh', display: 'flex', flexDirection: 'column', overflow: 'hidden' }}>
      {working === null ? (
        <div style={{ flex: 1 }} data-testid="aux-loading">{t.loading}</div>
      ) : (
        <PreferencesForm variant="window" lang={lang} state={working} tab={tab} onTab={setTab} onChange={setWorking}
          onResetWindows={() => sendOnce({ type: 'prefs.resetWindowsLayout' })} />
      )}
      <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8, marginTop: 8 }}>
        <button type="button" style={auxButtonStyle(true)} data-testid="prefs-ok" onClick={() => send(true)}>{t.ok}</button>
        <button type="button" style={auxButtonStyle(false)} data-testid="prefs-apply" onClick={() => send(false)}>{t.apply}</button>
        <button type="button" style={auxButtonStyle(false)} data-testid="prefs-cancel" onClick={() => void closeAuxWindow()}>{t.cancel}</button>
      </div>
    </div>
  );
}
