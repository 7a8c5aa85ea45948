import { forwardRef, useMemo } from 'react';
import { textDictionary } from '../../core/textDictionary';
import { resultsPanelView } from '../resultsView';
import { useEditorSelector } from './editorContext';
import { TimeScaleControl } from './TimeScaleControl';

export interface ResultsPanelProps {
  /** The compact drawer shows a header of its own. */
  withHeader?: boolean;
}

/** The shown outcome: error lines, ratio results, the time scale and one card per member speed. */
export const ResultsPanel = forwardRef<HTMLDivElement, ResultsPanelProps>(function ResultsPanel({ withHeader = true }, ref) {
  const shown = useEditorSelector((s) => s.shown);
  const preferences = useEditorSelector((s) => s.editor.preferences);
  const timeScale = useEditorSelector((s) => s.editor.timeScale);
  const lang = useEditorSelector((s) => s.lang);
  const view = useMemo(() => resultsPanelView(shown, lang, preferences), [shown, preferences, lang]);
  return (
    <div className="editor-results" ref={ref} data-testid="results-panel" aria-live="polite" onContextMenu={(e) => e.preventDefault()}>
      {withHeader && <h2 className="editor-results-heading">{textDictionary[lang].results}</h2>}
      {withHeader && <div className="editor-divider" />}
      {view.errors.map((e, i) => (
        <div key={i} className="editor-error" data-testid="result-error"><b>{e.word}:</b> {e.text}</div>
      ))}
      {view.ratios ? (
        <>
          <div className="editor-results-top">
            <div className="editor-ratio-cells">
              {view.ratios.map((r, i) => (
                <div key={i} className="editor-ratio-cell" data-testid="result-ratio">
                  <div className="editor-ratio-cell-heading">{r.heading}</div>
                  <div><b>{r.members}</b> <span data-testid="result-ratio-value">{r.value}</span></div>
                </div>
              ))}
            </div>
            <TimeScaleControl timeScale={timeScale} lang={lang} />
          </div>
          <hr className="editor-rule" />
          <div className="editor-speed-groups">
            {view.groups.map((g) => (
              <div key={g.stageNumber} className="editor-speed-group" data-testid={`result-group-${g.stageNumber}`}>
                {g.heading && <div className="editor-speed-group-heading">{g.heading}</div>}
                <div className="editor-speed-cards">
                  {g.cards.map((c) => (
                    <div key={c.id} className="editor-speed-card" style={{ width: view.cardWidth }} data-testid={`result-speed-${c.id}`}>
                      <div className="editor-speed-card-label">{c.label}</div>
                      <div className="editor-speed-card-value">{c.speed}</div>
                    </div>
                  ))}
                </div>
              </div>
            ))}
          </div>
        </>
      ) : (
        <>
          <div className="editor-results-top editor-results-top-alone"><TimeScaleControl timeScale={timeScale} lang={lang} /></div>
          <div className="editor-not-calculated" data-testid="result-none">{view.notCalculated}</div>
        </>
      )}
    </div>
  );
});
