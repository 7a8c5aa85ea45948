import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { fitSceneFraction, rightColumnRows, sceneFractionAfterDrag, splitterWidth } from '../panelLayout';
import { layoutTexts } from '../layoutTexts';
import { useEditorSelector, useEditorServices, useLayoutSelector } from './editorContext';
import { measureResults } from './measureResults';
import { ResultsPanel } from './ResultsPanel';
import { Splitter } from './Splitter';

export interface FixedLayoutProps {
  inputPanel: ReactNode;
  scenePanel: ReactNode;
}

/** Input data at the left, the scene over the results at the right, each pair split by a bar. */
export function FixedLayout({ inputPanel, scenePanel }: FixedLayoutProps) {
  const { layout } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const shown = useEditorSelector((s) => s.shown);
  const leftPanelWidth = useLayoutSelector((s) => s.leftPanelWidth);
  const sceneFraction = useLayoutSelector((s) => s.sceneFraction);
  const rightCol = useRef<HTMLDivElement>(null);
  const results = useRef<HTMLDivElement>(null);
  const t = layoutTexts[lang];

  // Before the screen is drawn, so the results never show at one size and then jump to another.
  useLayoutEffect(() => {
    const column = rightCol.current;
    const panel = results.current;
    if (!column || !panel) return;
    const measure = shown.result ? measureResults(panel, column, shown.result.velocities.keys()) : null;
    layout.setSceneFit(fitSceneFraction(layout.getState(), measure));
  }, [shown, layout]);

  return (
    <div className="editor-fixed" data-testid="fixed-layout"
      style={{ gridTemplateColumns: `${leftPanelWidth}px ${splitterWidth}px minmax(0, 1fr)` }}>
      {inputPanel}
      <Splitter orientation="vertical" label={t.resizeLeft} tooltip={t.resizeLeftTip} testId="splitter-left"
        onDragStart={() => {
          const start = layout.getState().leftPanelWidth;
          return (dx) => layout.setLeftPanelWidth(start + dx);
        }} />
      <div id="right-col" ref={rightCol} className="editor-right-col" style={{ gridTemplateRows: rightColumnRows(sceneFraction) }}>
        {scenePanel}
        <Splitter orientation="horizontal" label={t.resizeResults} tooltip={t.resizeResultsTip} testId="splitter-results"
          onDragStart={() => {
            const start = layout.getState().sceneFraction;
            const height = rightCol.current?.getBoundingClientRect().height ?? 1;
            return (dy) => layout.setSceneFraction(sceneFractionAfterDrag(start, dy, height));
          }} />
        <ResultsPanel ref={results} />
      </div>
    </div>
  );
}
