import { useEffect, useRef, useState, type ReactNode } from 'react';
import type { GearProfileSettings } from '../core/gearProfileSettings';
import type { Language } from '../core/textDictionary';
import { AboutDialog } from './AboutDialog';
import { openAuxBus } from './auxBus';
import type { AuxEditorPort } from './auxEditorPort';
import { makeBusScope, type AuxWindowKind } from './auxKinds';
import type { BusMessage, UpdateState } from './busMessages';
import { createMainBusServer, type MainBusServer, type MainBusTargets } from './mainBusServer';
import { openAuxWindow } from '../bridge/nativeCommands';
import { PreferencesDialog } from './PreferencesDialog';
import { applyPreferencesState, buildPreferencesState, type PreferencesState } from './preferencesState';
import { isDesktopShell } from '../bridge/shellInvoke';
import type { Theme } from '../bridge/theme';
import { feedbackText } from './updateCheck';
import { UpdateNoticeOverlay } from './UpdateNotice';
import { useUpdateCheck } from './useUpdateCheck';

/** What the page's frame owns and the auxiliary windows change. */
export interface MainAuxFrame {
  lang: Language;
  theme: Theme;
  /** The running version, "..." while it is not known. */
  version: string;
  setLanguage(lang: Language): void;
  setTheme(theme: Theme): void;
}

export interface MainAuxWindows {
  openPreferences(): Promise<void>;
  openGearProfile(): Promise<void>;
  openAbout(): Promise<void>;
  openExamples(): Promise<void>;
  /** The scope of this run's bus, for the other windows it opens. */
  busScope: string;
  /** The in-page dialogs; render them once in the main page. */
  dialogs: ReactNode;
  /** The save-video page's messages are answered here once the video export plugs in. */
  setVideoHandler(handler: MainBusTargets['video']): void;
  /** Opens the kind's window; false in web mode and when it cannot be opened. */
  openWindow(kind: AuxWindowKind): Promise<boolean>;
  /** Posts on this run's bus (desktop mode). */
  post(message: BusMessage): void;
  /** The editor reported new gear settings: kept, and sent to an open gear data window. */
  onGearProfileSettingsChange(settings: GearProfileSettings): void;
  /** New project: an open in-page preferences dialog closes without applying. */
  closePreferencesDialog(): void;
}

function newScope(): string {
  const cryptoApi = (globalThis as { crypto?: { randomUUID?: () => string } }).crypto;
  return makeBusScope({
    randomUUID: cryptoApi?.randomUUID ? () => cryptoApi.randomUUID!() : undefined,
    now: () => Date.now(),
    random: () => Math.random(),
  });
}

/**
 * The main page's side of the auxiliary windows: the bus server (desktop), the openers with their
 * in-page fallbacks, and the silent update check at start.
 */
export function useMainAuxWindows(port: AuxEditorPort, frame: MainAuxFrame): MainAuxWindows {
  const [desktop] = useState(() => isDesktopShell());
  const [busScope] = useState(newScope);
  const [prefsDialog, setPrefsDialog] = useState<PreferencesState | null>(null);
  const [aboutOpen, setAboutOpen] = useState(false);
  const { check, state: updateState } = useUpdateCheck();
  const server = useRef<MainBusServer | null>(null);
  const video = useRef<MainBusTargets['video']>(undefined);
  // The bus answers with what holds when a message arrives, read through this ref.
  const latest = useRef({ port, frame });
  latest.current = { port, frame };

  const preferencesState = () =>
    buildPreferencesState(latest.current.port.getPreferences() ?? null, latest.current.frame.lang, latest.current.frame.theme);
  const applyState = (state: PreferencesState) => {
    const { frame: f, port: p } = latest.current;
    applyPreferencesState(state, {
      lang: f.lang,
      setTheme: f.setTheme,
      setLanguage: f.setLanguage,
      applyPreferences: (preferences) => p?.applyPreferences(preferences),
    });
  };
  const resetWindows = () => latest.current.port.resetWindowLayout();

  useEffect(() => {
    if (!desktop) return undefined;
    const bus = createMainBusServer(() => openAuxBus(busScope), {
      lang: () => latest.current.frame.lang,
      preferencesState,
      applyPreferencesState: applyState,
      resetWindowsLayout: resetWindows,
      editorGearSettings: () => latest.current.port.getGearProfileSettings() ?? null,
      applyGearPatch: (patch) => latest.current.port.applyGearProfileSettings(patch),
      selectExample: (id) => latest.current.port.loadExample(id),
      video: (message, post) => video.current?.(message, post),
    });
    server.current = bus;
    return () => {
      bus.close();
      server.current = null;
    };
    // One channel for the whole run: nothing it answers with is read here.
  }, [desktop, busScope]);

  const version = frame.version;

  const onUpdateAvailable = async (published: string): Promise<boolean> => {
    if (!desktop) return false;
    const next: UpdateState = { lang: latest.current.frame.lang, version: published };
    server.current?.setLastUpdateState(next);
    if (!(await openAuxWindow('update', next.lang, busScope))) return false;
    server.current?.post({ type: 'update.state', state: next });
    return true;
  };

  useEffect(() => {
    if (version === '...') return;
    void check.checkForUpdates('startup', version, onUpdateAvailable);
    // Once per known version.
  }, [version]);

  /** Opens the kind's window; false in web mode and when it cannot be opened. */
  const openWindow = async (kind: AuxWindowKind): Promise<boolean> => {
    if (!desktop) return false;
    return openAuxWindow(kind, latest.current.frame.lang, busScope);
  };
  const post = (message: BusMessage) => server.current?.post(message);

  const windows: MainAuxWindows = {
    busScope,
    openWindow,
    post,
    async openPreferences() {
      if (await openWindow('preferences')) post({ type: 'prefs.state', state: preferencesState() });
      else setPrefsDialog(preferencesState());
    },
    async openGearProfile() {
      if (await openWindow('gear-profile')) {
        const settings = latest.current.port.getGearProfileSettings() ?? null;
        if (settings) server.current?.gearSettingsChanged(settings);
      } else {
        latest.current.port.openGearProfileWindow();
      }
    },
    async openAbout() {
      if (await openWindow('about')) post({ type: 'about.state', lang: latest.current.frame.lang });
      else setAboutOpen(true);
    },
    async openExamples() {
      if (await openWindow('examples')) post({ type: 'examples.state', lang: latest.current.frame.lang });
    },
    setVideoHandler(handler) {
      video.current = handler;
    },
    onGearProfileSettingsChange(settings) {
      // Web mode has no gear data window to tell.
      server.current?.gearSettingsChanged(settings);
    },
    closePreferencesDialog: () => setPrefsDialog(null),
    dialogs: (
      <>
        {prefsDialog && (
          <PreferencesDialog lang={frame.lang} initial={prefsDialog} onApply={applyState} onResetWindows={resetWindows}
            onClose={() => setPrefsDialog(null)} />
        )}
        {aboutOpen && (
          <AboutDialog lang={frame.lang} theme={frame.theme} version={version} canCheck={version !== '...'}
            checking={updateState.checking} feedback={feedbackText(updateState, frame.lang)}
            onCheck={() => void check.checkForUpdates('manual', version, onUpdateAvailable)} onClose={() => setAboutOpen(false)} />
        )}
        {updateState.noticeVersion !== null && (
          <UpdateNoticeOverlay lang={frame.lang} version={updateState.noticeVersion} dontRemind={updateState.dontRemind}
            onDontRemindChange={(checked) => check.setDontRemindAgain(checked)}
            onOpenSite={() => void check.openUpdateSite()} onCancel={() => check.closeUpdateDialog()} />
        )}
      </>
    ),
  };
  return windows;
}
