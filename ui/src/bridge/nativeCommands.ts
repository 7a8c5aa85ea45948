// One wrapper per native command. Each turns the answer into a plain value and fixes what the page
// gets in web mode and when the call fails, so callers never deal with the bridge's raw answers.
// Only the video session starts, frame appends, session finishes and codec settings reject: their callers
// show the native side's text to the user.

import { describeError, getShellInvoke, type ShellInvoke } from './shellInvoke';
import { isWebUrl, openUrlInBrowser } from './webUrl';

/** A text file as the desktop program read it. */
export interface OpenedFile {
  path: string;
  content: string;
}

export type UnsavedChangesChoice = 'save' | 'dont_save' | 'cancel';

export type InstallerLanguage = 'pt' | 'en';

export interface VideoEncoderOption {
  id: 'msvc' | 'x264vfw';
  label: string;
}

/** The save dialog's one filter; the dialog shows no filter unless both are given. */
export interface BinaryFileFilter {
  filterName?: string;
  filterExtensions?: readonly string[];
}

const unknownInvokeError = 'Unknown error while invoking a native command.';

type Args = Record<string, unknown> | undefined;

type Call =
  | { kind: 'no-shell' }
  | { kind: 'answer'; answer: unknown }
  | { kind: 'failed'; error: unknown };

async function call(name: string, args: Args): Promise<Call> {
  const invoke: ShellInvoke | null = getShellInvoke();
  if (invoke === null) return { kind: 'no-shell' };
  try {
    // Commands without arguments get none, not an empty object.
    const answer = args === undefined ? await invoke(name) : await invoke(name, args);
    return { kind: 'answer', answer };
  } catch (error) {
    return { kind: 'failed', error };
  }
}

function logFailure(name: string, error: unknown): void {
  console.error(`Native command ${name} failed: ${describeError(error) ?? 'unknown error'}`);
}

/** A call whose failure is logged and answered like web mode's fixed value. */
async function callLogged<T>(name: string, args: Args, fallback: T, read: (answer: unknown) => T): Promise<T> {
  const result = await call(name, args);
  if (result.kind === 'no-shell') return fallback;
  if (result.kind === 'failed') {
    logFailure(name, result.error);
    return fallback;
  }
  return read(result.answer);
}

/** A call whose failure is logged and then rejected with the native side's text. */
async function callRejecting<T>(name: string, args: Args, noShell: T, read: (answer: unknown) => T): Promise<T> {
  const result = await call(name, args);
  if (result.kind === 'no-shell') return noShell;
  if (result.kind === 'failed') {
    logFailure(name, result.error);
    throw new Error(describeError(result.error) ?? unknownInvokeError);
  }
  return read(result.answer);
}

const isTrue = (answer: unknown): boolean => answer === true;

const nonEmptyText = (answer: unknown): string | null =>
  typeof answer === 'string' && answer !== '' ? answer : null;

function readOpenedFile(answer: unknown): OpenedFile | null {
  if (answer === null || typeof answer !== 'object') return null;
  const { path, content } = answer as Record<string, unknown>;
  return typeof path === 'string' && typeof content === 'string' ? { path, content } : null;
}

function readSessionId(answer: unknown): number {
  return typeof answer === 'number' && Number.isFinite(answer) && answer > 0 ? answer : 0;
}

function isEncoderOption(entry: unknown): entry is VideoEncoderOption {
  if (entry === null || typeof entry !== 'object') return false;
  const { id, label } = entry as Record<string, unknown>;
  return (id === 'msvc' || id === 'x264vfw') && typeof label === 'string' && label.trim() !== '';
}

const atLeast = (value: number, minimum: number): number => Math.max(minimum, Math.round(value));

export function saveTextFileDialog(fileName: string, content: string): Promise<string | null> {
  return callLogged('save_text_file_dialog', { fileName, content }, null, nonEmptyText);
}

export function saveTextFileToPath(path: string, content: string): Promise<boolean> {
  return callLogged('save_text_file_to_path', { path, content }, false, isTrue);
}

/** The open dialog's answer when a file was chosen but could not be read (a FIFO, not UTF-8, denied). */
export const unreadableChosenFile = 'unreadable';

/** The chosen file; null when the dialog was cancelled (or there is no desktop shell). */
export async function openTextFileDialog(): Promise<OpenedFile | null | typeof unreadableChosenFile> {
  const result = await call('open_text_file_dialog', undefined);
  if (result.kind === 'no-shell') return null;
  if (result.kind === 'failed') {
    logFailure('open_text_file_dialog', result.error);
    return unreadableChosenFile;
  }
  return readOpenedFile(result.answer);
}

export function takeLaunchOpenFile(): Promise<OpenedFile | null> {
  return callLogged('take_launch_open_file', undefined, null, readOpenedFile);
}

export function pickBinaryFileSavePathDialog(
  fileName: string,
  options: BinaryFileFilter = {},
): Promise<string | null> {
  const args: Record<string, unknown> = { fileName };
  if (options.filterName !== undefined) args.filterName = options.filterName;
  if (options.filterExtensions !== undefined) args.filterExtensions = [...options.filterExtensions];
  return callLogged('pick_binary_file_save_path_dialog', args, null, nonEmptyText);
}

export function saveBinaryFileToPath(path: string, bytes: Uint8Array | readonly number[]): Promise<boolean> {
  // A Uint8Array goes as it is: the desktop program's bridge carries it apart from the JSON text,
  // where a list of millions of numbers would take seconds. A list is sent as the list it is.
  const sent = bytes instanceof Uint8Array ? bytes : Array.from(bytes);
  return callLogged('save_binary_file_to_path', { path, bytes: sent }, false, isTrue);
}

export function startAviEncodingSession(
  outputPath: string,
  width: number,
  height: number,
  fps: number,
  encoder: string,
): Promise<number> {
  const args = {
    outputPath,
    width: atLeast(width, 2),
    height: atLeast(height, 2),
    fps: atLeast(fps, 1),
    encoder,
  };
  return callRejecting('start_avi_encoding_session', args, 0, readSessionId);
}

export function appendAviEncodingFrame(sessionId: number, frameJpegBase64: string): Promise<boolean> {
  return callRejecting('append_avi_encoding_frame', { sessionId, frameJpegBase64 }, false, isTrue);
}

function finishArgs(sessionId: number, playbackDurationMs: number | undefined): Record<string, unknown> {
  const args: Record<string, unknown> = { sessionId };
  if (typeof playbackDurationMs === 'number' && Number.isFinite(playbackDurationMs)) {
    args.playbackDurationMs = atLeast(playbackDurationMs, 1);
  }
  return args;
}

export function finishAviEncodingSession(sessionId: number, playbackDurationMs?: number): Promise<boolean> {
  return callRejecting('finish_avi_encoding_session', finishArgs(sessionId, playbackDurationMs), false, isTrue);
}

export function abortAviEncodingSession(sessionId: number): Promise<boolean> {
  return callLogged('abort_avi_encoding_session', { sessionId }, false, isTrue);
}

/**
 * The desktop program's WebM sessions: the same frames and answers as the AVI ones, encoded natively
 * where the page's browser cannot record WebM itself.
 */
/** `quality`: the save-video window's "standard" or "high"; the program takes standard without it. */
export function startWebmEncodingSession(outputPath: string, width: number, height: number, fps: number, quality?: string): Promise<number> {
  const args = { outputPath, width: atLeast(width, 2), height: atLeast(height, 2), fps: atLeast(fps, 1), ...(quality === undefined ? {} : { quality }) };
  return callRejecting('start_webm_encoding_session', args, 0, readSessionId);
}

export function appendWebmEncodingFrame(sessionId: number, frameJpegBase64: string): Promise<boolean> {
  return callRejecting('append_webm_encoding_frame', { sessionId, frameJpegBase64 }, false, isTrue);
}

export function finishWebmEncodingSession(sessionId: number, playbackDurationMs?: number): Promise<boolean> {
  return callRejecting('finish_webm_encoding_session', finishArgs(sessionId, playbackDurationMs), false, isTrue);
}

export function abortWebmEncodingSession(sessionId: number): Promise<boolean> {
  return callLogged('abort_webm_encoding_session', { sessionId }, false, isTrue);
}

export function getInstalledVideoAviEncoders(): Promise<VideoEncoderOption[]> {
  return callLogged('get_installed_video_avi_encoders', undefined, [], (answer) =>
    Array.isArray(answer) ? answer.filter(isEncoderOption) : [],
  );
}

export function configureVideoAviEncoder(encoder: string): Promise<boolean> {
  return callRejecting('configure_video_avi_encoder', { encoder }, false, isTrue);
}

export function setWindowTitle(title: string): Promise<boolean> {
  return callLogged('set_window_title', { title }, false, isTrue);
}

export function getAppVersion(): Promise<string | null> {
  return callLogged('get_app_version', undefined, null, nonEmptyText);
}

export function showUnsavedChangesDialog(projectName: string, lang: string): Promise<UnsavedChangesChoice | null> {
  return callLogged('show_unsaved_changes_dialog', { projectName, lang }, null, (answer) =>
    answer === 'save' || answer === 'dont_save' || answer === 'cancel' ? answer : null,
  );
}

export function readInstallerLanguage(answer: unknown): InstallerLanguage | null {
  return answer === 'pt' || answer === 'en' ? answer : null;
}

export function getInstallerSelectedLanguage(): Promise<InstallerLanguage | null> {
  return callLogged('get_installer_selected_language', undefined, null, readInstallerLanguage);
}

export function openAuxWindow(kind: string, lang: string, busScope?: string | null): Promise<boolean> {
  const args: Record<string, unknown> = { kind, lang };
  if (busScope !== undefined) args.busScope = busScope;
  return callLogged('open_aux_window', args, false, isTrue);
}

/**
 * Opens a web link through the desktop program, or in the browser in web mode and when the
 * program could not open it.
 */
export async function openExternalUrl(url: string): Promise<boolean> {
  const trimmed = url.trim();
  if (trimmed === '') return false;
  // Checked here too: only a web link leaves the page, whoever would open it.
  if (!isWebUrl(trimmed)) {
    console.error(`Refused to open a link that is not http or https: ${JSON.stringify(trimmed)}`);
    return false;
  }
  const result = await call('open_external_url', { url: trimmed });
  if (result.kind === 'answer') return isTrue(result.answer);
  if (result.kind === 'failed') logFailure('open_external_url', result.error);
  return openUrlInBrowser(trimmed);
}

export function openUserGuide(lang: string): Promise<boolean> {
  return callLogged('open_user_guide', { lang }, false, isTrue);
}

export async function closeCurrentWindow(): Promise<boolean> {
  const result = await call('close_current_window', undefined);
  if (result.kind === 'no-shell') {
    console.error('The window was not closed: there is no desktop shell.');
    return false;
  }
  if (result.kind === 'failed') {
    logFailure('close_current_window', result.error);
    return false;
  }
  return isTrue(result.answer);
}

export function resizeCurrentWindow(width: number, height: number): Promise<boolean> {
  const args = { width: atLeast(width, 320), height: atLeast(height, 240) };
  return callLogged('resize_current_window', args, false, isTrue);
}
