import { useCallback, useEffect, useRef, useState } from 'react';
import { pageStorage } from '../core/storage';
import { getLanguage, storeLanguage } from '../core/language';
import { hasStoredPreferences } from '../core/preferences';
import type { Language } from '../core/textDictionary';
import type { ExampleId } from '../editor/editorState';
import { MainEditor } from '../editor/components/MainEditor';
import type { MainEditorHandle } from '../editor/mainEditorHandle';
import { useCompactLayout } from '../bridge/compactLayout';
import { appVersion } from '../bridge/appVersion';
import { openAuxiliary } from './auxiliary';
import { handleAuxPort } from '../windows/auxEditorPort';
import { frameActions, handleMenuId, initialEditorFacts, type EditorFacts, type FrameActionId, type FrameCommands } from './frameActions';
import {
  applyFirstStartSeparator,
  askStageAndAddPlanet,
  exitApp,
  once,
  openLaunchFile,
  showUserGuide,
  startNewProject,
  type FlowSeams,
} from './frameFlows';
import type { MenuName, SubmenuName } from './frameItems';
import { MenuBar } from './MenuBar';
import { createStageListSync } from './nativeMenuSync';
import { getAppVersion, getInstalledVideoAviEncoders, getInstallerSelectedLanguage, openUserGuide, takeLaunchOpenFile } from '../bridge/nativeCommands';
import { getShellInvoke } from '../bridge/shellInvoke';
import { shortcutFor } from './shortcuts';
import { applyTheme, readStoredTheme, type Theme } from '../bridge/theme';
import { suppressContextMenu, Toolbar } from './Toolbar';
import { useMainAuxWindows } from '../windows/useMainAuxWindows';
import { exportVideo } from '../video/exportVideo';
import { createVideoBus } from '../windows/videoBus';
import './appShell.css';

/** Raised by the desktop program when a native menu item is chosen. */
export const nativeMenuEvent = 'girandel-native-menu';
/** Raised by the desktop program when the main window is asked to close. */
export const closeRequestedEvent = 'girandel-app-close-requested';

/** Whether the focus is in a field of an in-page dialog, which keeps its own editing keys. */
const focusInDialogField = (): boolean => {
  const focused = document.activeElement;
  return (
    focused instanceof HTMLElement &&
    focused.closest('[aria-modal="true"]') !== null &&
    (focused.matches('input, textarea, select') || focused.isContentEditable)
  );
};

function readFacts(handle: MainEditorHandle, ids: readonly number[], undo: Pick<EditorFacts, 'canUndo' | 'canRedo'>): EditorFacts {
  const stageIds = ids.length > 0 ? [...ids] : [1];
  const addPlanetAllowed: Record<number, boolean> = {};
  for (const id of handle.getStageIds()) addPlanetAllowed[id] = handle.canAddPlanetToStage(id);
  return { ...undo, stageIds, addPlanetAllowed, canAddPlanet: handle.canAddPlanet(), canAddPlanetary: handle.canAddPlanetary() };
}

/** The main window's page: the menu bar (web mode), the toolbar and the editor, and the flows between them. */
export function AppShell() {
  const [desktop] = useState(() => getShellInvoke() !== null);
  // Read before the editor mounts: the editor stores its preferences at once.
  const [hadStoredPreferences] = useState(() => hasStoredPreferences());
  const [lang, setLang] = useState<Language>(() => getLanguage());
  const [exampleToLoad, setExampleToLoad] = useState<ExampleId | null>(null);
  const [resetSignal, setResetSignal] = useState(0);
  const [facts, setFacts] = useState<EditorFacts>(initialEditorFacts);
  const [version, setVersion] = useState('...');
  const [theme, setThemeState] = useState<Theme>(() => readStoredTheme());
  const [openMenu, setOpenMenu] = useState<MenuName | null>(null);
  const [openSubmenu, setOpenSubmenu] = useState<SubmenuName | null>(null);
  const [dropDownOpen, setDropDownOpen] = useState(false);
  const compact = useCompactLayout();
  const handleRef = useRef<MainEditorHandle>(null);
  const langRef = useRef(lang);
  langRef.current = lang;
  const factsRef = useRef(facts);
  factsRef.current = facts;
  const setTheme = useCallback((next: Theme) => {
    applyTheme(next, document.documentElement, pageStorage());
    setThemeState(next);
  }, []);
  const [auxPort] = useState(() => handleAuxPort(() => handleRef.current, (id) => setExampleToLoad(id)));
  const aux = useMainAuxWindows(auxPort, { lang, theme, version, setLanguage: setLang, setTheme });
  const auxRef = useRef(aux);
  auxRef.current = aux;
  const [videoBus] = useState(() =>
    createVideoBus({
      desktop: () => desktop,
      lang: () => langRef.current,
      installedEncoders: getInstalledVideoAviEncoders,
      exportVideo: (request) => handleRef.current?.exportVideo(request) ?? Promise.resolve(false),
      openWindow: () => auxRef.current.openWindow('save-video'),
    }),
  );
  useEffect(() => aux.setVideoHandler((message, post) => videoBus.handle(message, post)), [aux, videoBus]);

  const refreshFacts = useCallback((ids?: readonly number[]) => {
    const handle = handleRef.current;
    if (!handle) return;
    setFacts((old) => readFacts(handle, ids ?? handle.getStageIds(), old));
  }, []);

  const closeMenus = useCallback(() => {
    setOpenMenu(null);
    setOpenSubmenu(null);
  }, []);
  const onMenuOpen = useCallback((menu: MenuName | null, submenu: SubmenuName | null) => {
    setOpenMenu(menu);
    setOpenSubmenu(submenu);
  }, []);

  const [seams] = useState<FlowSeams>(() => ({
    desktop,
    lang: () => langRef.current,
    alert: (text) => window.alert(text),
    prompt: (text, proposed) => window.prompt(text, proposed),
    quitApp: async () => {
      const invoke = getShellInvoke();
      if (!invoke) throw new Error('no desktop shell');
      await invoke('quit_app');
    },
    closeWindow: () => window.close(),
    openUserGuide,
    openInNewContext: (url) => {
      if (typeof window.open !== 'function') return false;
      window.open(url, '_blank', 'noopener,noreferrer');
      return true;
    },
    takeLaunchOpenFile,
    getInstallerSelectedLanguage,
  }));

  /** The frame's flows and the handle, as the action table calls them; null before the editor mounted. */
  const commands = useCallback((): FrameCommands | null => {
    const handle = handleRef.current;
    if (!handle) return null;
    return {
      handle,
      startNewProject: () => {
        closeMenus();
        void startNewProject(handle, () => {
          auxRef.current.closePreferencesDialog();
          setExampleToLoad(null);
          setResetSignal((n) => n + 1);
        });
      },
      openProject: () => {
        closeMenus();
        handle.openLoadDialog();
      },
      exitApp: () => {
        closeMenus();
        void exitApp(handle, seams);
      },
      showUserGuide: () => {
        closeMenus();
        void showUserGuide(seams, (file) => new URL(file, document.baseURI).href);
      },
      askStageAndAddPlanet: () => askStageAndAddPlanet(handle, seams),
      loadExample: (id) => setExampleToLoad(id),
      openAuxiliary: (kind) =>
        openAuxiliary(kind, { windows: auxRef.current, openSaveVideo: () => videoBus.openSaveVideo(auxRef.current.post) }),
    };
  }, [closeMenus, desktop, seams, videoBus]);

  const runAction = useCallback((action: FrameActionId) => {
    const c = commands();
    if (c && frameActions[action].enabled(factsRef.current)) frameActions[action].run(c);
  }, [commands]);
  const addPlanetToStage = useCallback((stageId: number) => handleRef.current?.addPlanetToStage(stageId), []);

  // Start-up steps, once per mount: version text, first-start separator, launch file.
  const [startOnce] = useState(() => ({
    separator: once(async () => {
      const handle = handleRef.current;
      if (handle) await applyFirstStartSeparator(handle, seams, hadStoredPreferences);
    }),
    launchFile: once(async () => {
      const handle = handleRef.current;
      if (handle) await openLaunchFile(handle, seams);
    }),
  }));
  useEffect(() => {
    let live = true;
    if (desktop) void getAppVersion().then((v) => live && setVersion(v ?? appVersion));
    else setVersion(appVersion);
    refreshFacts();
    void startOnce.separator();
    void startOnce.launchFile();
    return () => {
      live = false;
    };
  }, [desktop, refreshFacts, startOnce]);

  // The native menu follows the page language and the stage list.
  useEffect(() => {
    storeLanguage(lang);
    const invoke = getShellInvoke();
    if (!invoke) return;
    invoke('set_native_menu_language', { lang }).catch((error: unknown) => console.error('Failed to sync native menu language.', error));
  }, [lang]);
  const [syncStageList] = useState(() =>
    createStageListSync(async (args) => {
      const invoke = getShellInvoke();
      if (invoke) await invoke('set_native_menu_stage_ids', { ...args });
    }),
  );
  useEffect(() => {
    if (desktop) void syncStageList(facts);
  }, [desktop, facts, syncStageList]);

  // Native menu items, the window's close button and the keyboard shortcuts.
  useEffect(() => {
    const onNativeMenu = (event: Event) => {
      const id = (event as CustomEvent<unknown>).detail;
      const value = id !== null && typeof id === 'object' ? (id as { id?: unknown }).id : undefined;
      if (typeof value !== 'string' || value === '') return;
      const c = commands();
      if (c) handleMenuId(value, factsRef.current, c);
    };
    const onCloseRequested = () => commands()?.exitApp();
    const onKey = (event: KeyboardEvent) => {
      const c = commands();
      const where = { question: c?.handle.isUnsavedQuestionOpen() ?? false, dialogField: focusInDialogField() };
      const decision = shortcutFor(event, langRef.current, factsRef.current.canUndo, where);
      if (decision.kind === 'none') return;
      event.preventDefault();
      if (decision.kind === 'held' || !c) return;
      if (decision.kind === 'undo') c.handle.undo();
      else handleMenuId(decision.id, factsRef.current, c);
    };
    window.addEventListener(nativeMenuEvent, onNativeMenu);
    window.addEventListener(closeRequestedEvent, onCloseRequested);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener(nativeMenuEvent, onNativeMenu);
      window.removeEventListener(closeRequestedEvent, onCloseRequested);
      window.removeEventListener('keydown', onKey);
    };
  }, [commands]);

  return (
    <div className={compact ? 'wrap wrap-compact' : 'wrap'} data-app-version={version} onContextMenu={suppressContextMenu}>
      {!desktop && (
        <MenuBar
          lang={lang}
          stageIds={facts.stageIds}
          openMenu={openMenu}
          openSubmenu={openSubmenu}
          onOpen={onMenuOpen}
          onAction={runAction}
          onAddPlanetToStage={addPlanetToStage}
          onExample={setExampleToLoad}
        />
      )}
      <div className="tb-row">
        <Toolbar
          lang={lang}
          facts={facts}
          dropDownOpen={dropDownOpen}
          onDropDownOpenChange={setDropDownOpen}
          onAction={runAction}
          onAddPlanetToStage={addPlanetToStage}
          onBeforeAction={closeMenus}
          compact={compact}
        />
      </div>
      <MainEditor
        ref={handleRef}
        lang={lang}
        recordVideo={exportVideo}
        exampleToLoad={exampleToLoad}
        onExampleLoaded={(id) => {
          if (id !== null) setExampleToLoad(null);
        }}
        onStageIdsChange={refreshFacts}
        onUndoRedoAvailabilityChange={(a) => {
          // Seen at once by a Ctrl+Z that comes before the next render.
          factsRef.current = { ...factsRef.current, canUndo: a.canUndo, canRedo: a.canRedo };
          setFacts((old) => ({ ...old, canUndo: a.canUndo, canRedo: a.canRedo }));
        }}
        onGearProfileSettingsChange={aux.onGearProfileSettingsChange}
        resetSignal={resetSignal}
      />
      {aux.dialogs}
    </div>
  );
}
