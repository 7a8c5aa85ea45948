import { useEffect, useRef, useState } from 'react';
import { getLanguage } from '../core/language';
import type { Language } from '../core/textDictionary';
import { closeAuxWindow, currentBusScope, postBusMessage } from './auxBus';
import { AboutContent } from './AboutContent';
import { auxBoxStyle, auxButtonStyle, auxPageStyle } from './auxStyles';
import { auxTexts } from './auxTexts';
import type { UpdateState } from './busMessages';
import { getAppVersion, openAuxWindow } from '../bridge/nativeCommands';
import { readStoredTheme } from '../bridge/theme';
import { fallbackAppVersion, feedbackText } from './updateCheck';
import { UpdateNoticeOverlay } from './UpdateNotice';
import { useAuxChannel } from './useAuxChannel';
import { useUpdateCheck } from './useUpdateCheck';

/** The About window: credits, links and a manual update check that can open the update window. */
export function AboutWindow() {
  const [theme] = useState(() => readStoredTheme());
  const [lang, setLang] = useState<Language>(() => getLanguage());
  const [version, setVersion] = useState('...');
  const updateState = useRef<UpdateState | null>(null);
  const { check, state } = useUpdateCheck();
  const channel = useAuxChannel({ type: 'about.request' }, (message) => {
    if (message.type === 'about.state') setLang(message.lang);
    else if (message.type === 'update.request' && updateState.current) {
      postBusMessage(channel.current, { type: 'update.state', state: updateState.current });
    }
  });
  useEffect(() => {
    let live = true;
    void getAppVersion().then((answer) => {
      if (live) setVersion(answer ?? fallbackAppVersion);
    });
    return () => {
      live = false;
    };
  }, []);
  const langRef = useRef(lang);
  langRef.current = lang;
  const onUpdateAvailable = async (published: string) => {
    const next: UpdateState = { lang: langRef.current, version: published };
    updateState.current = next;
    if (!(await openAuxWindow('update', next.lang, currentBusScope()))) return false;
    postBusMessage(channel.current, { type: 'update.state', state: next });
    return true;
  };
  const dark = theme === 'dark';
  const t = auxTexts[lang];
  return (
    <div data-testid="aux-page-about" style={{ ...auxPageStyle(theme), height: '100vh', display: 'flex', flexDirection: 'column', gap: 12 }}>
      <div style={{ ...auxBoxStyle(theme), flex: 1, overflow: 'auto', height: 'calc(100vh - 24px)' }}>
        <AboutContent lang={lang} version={version} linkColor={dark ? '#8ab4ff' : '#0a5ad1'} canCheck={version !== '...'}
          checking={state.checking} feedback={feedbackText(state, lang)}
          onCheck={() => void check.checkForUpdates('manual', version, onUpdateAvailable)} />
      </div>
      <div style={{ display: 'flex', justifyContent: 'flex-end' }}>
        <button type="button" style={auxButtonStyle(true)} data-testid="about-close" onClick={() => void closeAuxWindow()}>{t.close}</button>
      </div>
      {state.noticeVersion !== null && (
        <UpdateNoticeOverlay lang={lang} version={state.noticeVersion} dontRemind={state.dontRemind}
          onDontRemindChange={(checked) => check.setDontRemindAgain(checked)}
          onOpenSite={() => void check.openUpdateSite()} onCancel={() => check.closeUpdateDialog()} />
      )}
    </div>
  );
}
