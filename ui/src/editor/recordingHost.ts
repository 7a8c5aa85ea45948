// The recording as the editor offers it: `exportVideo` over the editor's store and recording state.

import type { EditorStore } from '../editor/editorStore';
import { exportVideo, type RecordingHost, type RecordingSeams } from './exportVideo';
import type { RecordingState } from './recordingState';

export function recordingHost(store: EditorStore, recording: RecordingState): RecordingHost {
  return {
    lang: () => store.getState().lang,
    filePath: () => store.getState().editor.filePath,
    renderCanvas: () => recording.renderCanvas.current,
    isRecording: () => recording.getState().isRecording,
    setRecording: recording.setRecording,
    setOverlay: recording.setOverlay,
    restartFromBeginning: recording.restartFromBeginning,
    cancel: recording.cancel,
  };
}

/** The editor's `exportVideo`: true when the file was written; it never rejects. */
export const editorExportVideo =
  (store: EditorStore, recording: RecordingState, seams?: RecordingSeams) =>
  (request: unknown): Promise<boolean> =>
    exportVideo(request, recordingHost(store, recording), seams);
