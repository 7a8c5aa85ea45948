import type { Language } from '../../core/textDictionary';
import type { ExportFormat, ExportProgress } from '../../export';
import { exportPercent, exportProgressHeading, exportProgressText } from '../exportEntry';

export interface ExportProgressOverlayProps {
  format: ExportFormat;
  progress: ExportProgress;
  lang: Language;
}

/** A layer over the whole page while an export runs: heading, percentage, bar and the step. */
export function ExportProgressOverlay({ format, progress, lang }: ExportProgressOverlayProps) {
  const heading = exportProgressHeading(format, lang);
  const percent = exportPercent(progress);
  return (
    <div className="editor-export-overlay" data-testid="export-progress">
      <div className="editor-export-box" role="status" aria-live="polite" aria-label={heading}>
        <div className="editor-export-head">
          <strong>{heading}</strong>
          <span className="editor-export-percent" data-testid="export-percent">{percent}%</span>
        </div>
        <div className="editor-export-step">{exportProgressText(progress, format, lang)}</div>
        <div className="editor-export-bar">
          <div className="editor-export-fill" style={{ width: `${percent}%` }} />
        </div>
      </div>
    </div>
  );
}
