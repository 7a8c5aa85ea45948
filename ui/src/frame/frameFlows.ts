// The frame's flows that span the editor, the native side and the user: New, Exit, the user guide,
// the stage question, the launch file and the first-start decimal separator. Every outside facility
// comes in through `FlowSeams`, so each flow runs in Node with fakes.

import type { Language } from '../core/textDictionary';
import type { MainEditorHandle } from '../editor/mainEditorHandle';
import type { InstallerLanguage, OpenedFile } from '../bridge/nativeCommands';
import { invalidStageText, readStageAnswer, stageQuestionText } from './stageQuestion';

export interface FlowSeams {
  desktop: boolean;
  lang: () => Language;
  alert(text: string): void;
  prompt(text: string, proposed: string): string | null;
  /** `quit_app`; rejects when the call failed. */
  quitApp(): Promise<unknown>;
  /** Asks the browser to close the window. */
  closeWindow(): void;
  openUserGuide(lang: Language): Promise<boolean>;
  /** Web mode: opens the address in a new browsing context; false without a window-opening facility. */
  openInNewContext(url: string): boolean;
  takeLaunchOpenFile(): Promise<OpenedFile | null>;
  getInstallerSelectedLanguage(): Promise<InstallerLanguage | null>;
}

/** New project: only once the unsaved-changes question allowed it. */
export async function startNewProject(handle: MainEditorHandle, begin: () => void): Promise<boolean> {
  if (!(await handle.confirmAppCloseIfNeeded())) return false;
  begin();
  return true;
}

/** Exit and the window's close button: the program ends only once the question allowed it. */
export async function exitApp(handle: MainEditorHandle, seams: FlowSeams): Promise<void> {
  if (!(await handle.confirmAppCloseIfNeeded())) return;
  if (!seams.desktop) {
    seams.closeWindow();
    return;
  }
  try {
    await seams.quitApp();
  } catch (error) {
    console.error('Failed to quit the app.', error);
    seams.closeWindow();
  }
}

const unableToOpenGuide = (lang: Language) =>
  lang === 'en' ? "Unable to open the user's guide." : 'Não foi possível abrir o guia do usuário.';

/** The page's own copies of the guides, beside the page. */
export const webUserGuideFile = (lang: Language): string =>
  lang === 'en' ? "Girandel User's Guide.pdf" : 'Girandel Guia do usuário.pdf';

export async function showUserGuide(seams: FlowSeams, webGuideUrl: (file: string) => string): Promise<void> {
  const lang = seams.lang();
  const opened = seams.desktop
    ? await seams.openUserGuide(lang)
    : seams.openInNewContext(webGuideUrl(webUserGuideFile(lang)));
  if (!opened) seams.alert(unableToOpenGuide(lang));
}

/** Adds a planet to the one eligible stage at once, or asks which one when there are several. */
export function askStageAndAddPlanet(handle: MainEditorHandle, seams: FlowSeams): void {
  const eligible = handle.getStageIds().filter((id) => handle.canAddPlanetToStage(id));
  if (eligible.length === 0) return;
  if (eligible.length === 1) {
    handle.addPlanetToStage(eligible[0]);
    return;
  }
  const lang = seams.lang();
  const answer = readStageAnswer(seams.prompt(stageQuestionText(eligible, lang), String(eligible[0])), eligible);
  if (answer.kind === 'invalid') seams.alert(invalidStageText(lang));
  else if (answer.kind === 'stage') handle.addPlanetToStage(answer.stageId);
}

/** The file given on the command line, opened through the unsaved-changes question. */
export async function openLaunchFile(handle: MainEditorHandle, seams: FlowSeams): Promise<void> {
  if (!seams.desktop) return;
  const file = await seams.takeLaunchOpenFile();
  if (file) await handle.openProjectFromRawText(file.content, file.path);
}

/**
 * At the first start (no stored preferences record when the main page mounted) the installer's
 * language picks the decimal separator; nothing else of the preferences changes.
 */
export async function applyFirstStartSeparator(handle: MainEditorHandle, seams: FlowSeams, hadStoredPreferences: boolean): Promise<void> {
  if (!seams.desktop || hadStoredPreferences) return;
  const installer = await seams.getInstallerSelectedLanguage();
  if (installer === null) return;
  handle.applyPreferences({ decimalSeparator: installer === 'pt' ? ',' : '.' });
}

/** Runs `step` at most once: the flag is set before the first call, so a re-render cannot run it twice. */
export function once(step: () => Promise<void>): () => Promise<void> {
  let ran = false;
  return async () => {
    if (ran) return;
    ran = true;
    await step();
  };
}
