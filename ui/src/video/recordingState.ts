// The editor's recording state: the view's drawing canvas, whether a recording runs, its overlay, the
// cancel flag and the restart counter that sends the animation back to its start. A small store, so
// the view and the overlay follow it and the recording itself runs outside React.

import type { RecordingOverlay } from './recordingPlan';

export interface RecordingSnapshot {
  isRecording: boolean;
  overlay: RecordingOverlay | null;
  /** Raised by one whenever a recording starts the animation from the beginning. */
  restartCount: number;
}

export interface RecordingState {
  getState(): RecordingSnapshot;
  subscribe(listener: () => void): () => void;
  setRecording(recording: boolean): void;
  setOverlay(overlay: RecordingOverlay | null): void;
  restartFromBeginning(): void;
  /** Set by the overlay's cancel button, read after every step of a recording. */
  readonly cancel: { current: boolean };
  /** The 3D view's WebGL canvas, once the view has made it. */
  readonly renderCanvas: { current: HTMLCanvasElement | null };
}

export function createRecordingState(): RecordingState {
  let snapshot: RecordingSnapshot = { isRecording: false, overlay: null, restartCount: 0 };
  const listeners = new Set<() => void>();
  const update = (patch: Partial<RecordingSnapshot>) => {
    snapshot = { ...snapshot, ...patch };
    for (const listener of [...listeners]) listener();
  };
  return {
    getState: () => snapshot,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setRecording(recording) {
      if (snapshot.isRecording !== recording) update({ isRecording: recording });
    },
    setOverlay(overlay) {
      if (snapshot.overlay !== overlay) update({ overlay });
    },
    restartFromBeginning() {
      update({ restartCount: snapshot.restartCount + 1 });
    },
    cancel: { current: false },
    renderCanvas: { current: null },
  };
}
