import { useEffect, useLayoutEffect, useRef } from 'react';
import { isCompactNow, useCompactLayout } from '../../bridge/compactLayout';
import { CompactLayout } from './CompactLayout';
import { useEditorSelector, useEditorServices, useLayoutSelector } from './editorContext';
import { EditorScene } from './EditorScene';
import { ExampleConfigurations } from './ExampleConfigurations';
import { FixedLayout } from './FixedLayout';
import { FloatingLayout } from './FloatingLayout';
import { InputDataPanel } from './InputDataPanel';
import { SavedRelationsBox } from './SavedRelationsBox';
import { useWindowSize } from './useWindowSize';
import './layout.css';

export interface EditorPanelsProps {
  gearDataExpanded: boolean;
  onToggleGearData: () => void;
}

/**
 * The editor's three areas (input data, scene, results) in the arrangement the screen and the
 * preferences call for: the compact drawers on narrow or touch screens whatever the preference,
 * else the floating panels or the fixed layout with its splitters.
 */
export function EditorPanels({ gearDataExpanded, onToggleGearData }: EditorPanelsProps) {
  const { store, gearForm, layout } = useEditorServices();
  const compact = useCompactLayout();
  const mode = useEditorSelector((s) => s.editor.preferences.windowLayoutMode);
  const arrangement = compact ? 'compact' : mode === 'floating' ? 'floating' : 'fixed';
  const windowWidth = useWindowSize().width;
  const root = useRef<HTMLDivElement>(null);

  // Outside compact mode only the editor's own panels scroll. Before the area is measured, so a page
  // scroll bar left from compact mode is not taken for part of the area.
  useLayoutEffect(() => {
    if (compact) return;
    const html = document.documentElement.style.overflow;
    const body = document.body.style.overflow;
    document.documentElement.style.overflow = 'hidden';
    document.body.style.overflow = 'hidden';
    return () => {
      document.documentElement.style.overflow = html;
      document.body.style.overflow = body;
    };
  }, [compact]);

  useLayoutEffect(() => {
    layout.setArrangement(arrangement);
  }, [arrangement, layout]);

  useLayoutEffect(() => {
    const el = root.current;
    if (!el) return;
    const size = () => {
      const r = el.getBoundingClientRect();
      return r.width > 0 && r.height > 0 ? { width: r.width, height: r.height } : null;
    };
    const measure = () => {
      const s = size();
      if (!s) return;
      // A resize into compact mode is seen here before the media query's render: the floating
      // panels must not be fitted into the narrow area first.
      if (isCompactNow()) layout.setArrangement('compact');
      layout.setAreaSize(s);
    };
    layout.setAreaMeasurer(size);
    measure();
    window.addEventListener('resize', measure);
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => {
      window.removeEventListener('resize', measure);
      observer?.disconnect();
      layout.setAreaMeasurer(null);
    };
  }, [layout, arrangement]);

  // The left panel's bounds follow the window's width, and apply again once compact mode ends.
  const areaWidth = useLayoutSelector((s) => s.areaSize.width);
  useEffect(() => {
    if (!compact) layout.setLeftPanelWidth(layout.getState().leftPanelWidth);
  }, [compact, windowWidth, areaWidth, layout]);

  const inputPanel = <InputDataPanel gearDataExpanded={gearDataExpanded} onToggleGearData={onToggleGearData} />;
  const scenePanel = (
    <EditorScene>
      <ExampleConfigurations onChoose={(configurationId) => {
        const example = store.getState().editor.panelExample;
        if (!example) return;
        store.dispatch({ type: 'loadExampleConfiguration', example, configurationId });
        gearForm.resetToLive();
      }} />
      <SavedRelationsBox />
    </EditorScene>
  );
  return (
    <div ref={root} className={compact ? 'editor-panels compact' : 'editor-panels'} data-testid="editor-panels">
      {arrangement === 'compact' ? <CompactLayout inputPanel={inputPanel} scenePanel={scenePanel} />
        : arrangement === 'floating' ? <FloatingLayout inputPanel={inputPanel} scenePanel={scenePanel} />
        : <FixedLayout inputPanel={inputPanel} scenePanel={scenePanel} />}
    </div>
  );
}
