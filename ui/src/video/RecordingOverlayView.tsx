import { useEffect, useState, useSyncExternalStore, type CSSProperties } from 'react';
import type { Language } from '../core/textDictionary';
import { formatRecordingTime, overlayElapsedSeconds } from './recordingPlan';
import type { RecordingState } from './recordingState';
import { recordingTexts } from './recordingTexts';

export interface RecordingOverlayViewProps {
  recording: RecordingState;
  lang: Language;
  /** Room kept free under the badge: the compact layout's lowered results drawer lies there. */
  bottomInset?: number;
}

const guideStyle: CSSProperties = {
  position: 'absolute',
  boxSizing: 'border-box',
  border: '1px solid rgba(220, 38, 38, 0.95)',
  borderRadius: 3,
  pointerEvents: 'none',
  zIndex: 6,
};

const badgeStyle: CSSProperties = {
  position: 'absolute',
  left: 12,
  bottom: 12,
  zIndex: 7,
  display: 'flex',
  borderRadius: 6,
  overflow: 'hidden',
  background: 'rgba(10, 10, 10, 0.78)',
  border: '1px solid rgba(255, 255, 255, 0.18)',
  color: '#f8fafc',
  fontSize: 12,
  fontWeight: 'bold',
  letterSpacing: '0.01em',
  fontVariantNumeric: 'tabular-nums',
};

const cancelStyle: CSSProperties = {
  width: 30,
  border: 'none',
  borderLeft: '1px solid rgba(255, 255, 255, 0.2)',
  background: '#dc2626',
  color: '#fff',
  fontWeight: 'bold',
  fontSize: 13,
  lineHeight: 1,
  textAlign: 'center',
  cursor: 'pointer',
  padding: 0,
};

/** Over the 3D view while frames are captured: the guide frame, the elapsed time and Cancel. */
export function RecordingOverlayView({ recording, lang, bottomInset = 0 }: RecordingOverlayViewProps) {
  const overlay = useSyncExternalStore(recording.subscribe, () => recording.getState().overlay);
  const [clock, setClock] = useState(0);
  useEffect(() => {
    if (!overlay) {
      setClock(0);
      return undefined;
    }
    setClock(performance.now());
    const timer = setInterval(() => setClock(performance.now()), 100);
    return () => clearInterval(timer);
  }, [overlay]);
  if (!overlay) return null;

  const texts = recordingTexts[lang];
  const elapsed = overlayElapsedSeconds(overlay, clock);
  const guide = overlay.guideRect;
  return (
    <>
      {guide && (
        <div
          aria-hidden="true"
          data-testid="video-recording-guide"
          style={{ ...guideStyle, left: `${guide.leftPct}%`, top: `${guide.topPct}%`, width: `${guide.widthPct}%`, height: `${guide.heightPct}%` }}
        />
      )}
      <div style={{ ...badgeStyle, bottom: 12 + bottomInset }} data-testid="video-recording-badge">
        <span aria-hidden="true" style={{ padding: '4px 9px' }}>
          {`${texts.recording} ${formatRecordingTime(elapsed)} / ${formatRecordingTime(overlay.durationSeconds)}`}
        </span>
        <button
          type="button"
          className="video-recording-cancel-btn"
          title={texts.cancel}
          aria-label={texts.cancel}
          style={cancelStyle}
          onClick={() => {
            recording.cancel.current = true;
          }}
        >
          ×
        </button>
      </div>
    </>
  );
}
