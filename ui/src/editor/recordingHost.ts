// The recording as the editor offers it: its language, its file and its view's recording state, for
// the video's runner, which the frame hands the editor.

import type { RecordingHost } from '../video/exportVideo';
import type { RecordingState } from '../video/recordingState';
import type { EditorStore } from './editorStore';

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
