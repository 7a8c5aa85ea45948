import { useState } from 'react';
import { textDictionary } from '../../core/textDictionary';
import { drawerHandleTip } from '../layoutTexts';
import { clampResultsDrawerShift, resultsDrawerBodyHeight, resultsDrawerHeaderHeight, resultsDrawerSettlesOpen } from '../panelLayout';
import { useEditorSelector } from './editorContext';
import { ResultsPanel } from './ResultsPanel';
import { useDrawerSlide } from './useHandleDrag';
import { useWindowSize } from './useWindowSize';

export interface ResultsDrawerProps {
  /** Left and right edges, aligned with the column beside the input drawer's handle. */
  insets: { left: number; right: number };
}

/** Compact layout: the results rise from the bottom edge; lowered, only their header shows. */
export function ResultsDrawer({ insets }: ResultsDrawerProps) {
  const lang = useEditorSelector((s) => s.lang);
  const body = resultsDrawerBodyHeight(useWindowSize().height);
  // Mounted when compact mode begins, which lowers the drawer.
  const [collapsed, setCollapsed] = useState(true);
  const { position: shift, animated, handle } = useDrawerSlide('y', {
    open: !collapsed,
    openAt: 0,
    closedAt: body,
    hold: (next) => clampResultsDrawerShift(next, body),
    settlesOpen: (at) => resultsDrawerSettlesOpen(at, body),
    onSettled: (open) => setCollapsed(!open),
    onToggle: () => setCollapsed((c) => !c),
  });

  return (
    <>
      <div className={collapsed ? 'editor-drawer-backdrop editor-results-backdrop' : 'editor-drawer-backdrop editor-results-backdrop open'}
        data-testid="results-drawer-backdrop" onClick={() => setCollapsed(true)} />
      <div className={animated ? 'editor-results-drawer animated' : 'editor-results-drawer'} data-testid="results-drawer"
        data-open={!collapsed} onContextMenu={(e) => e.preventDefault()}
        style={{ left: insets.left, right: insets.right, height: body + resultsDrawerHeaderHeight, transform: `translateY(${shift}px)` }}>
        <div className="editor-results-drawer-card">
          <div className="editor-results-drawer-header">
            <span className="editor-results-drawer-title">{textDictionary[lang].results}</span>
            <button type="button" className="editor-drawer-handle editor-results-drawer-handle" data-testid="results-drawer-handle"
              title={drawerHandleTip(!collapsed)} aria-label={drawerHandleTip(!collapsed)} aria-expanded={!collapsed} {...handle}>≡</button>
          </div>
          <div className="editor-results-drawer-body">
            <ResultsPanel withHeader={false} />
          </div>
        </div>
      </div>
    </>
  );
}
