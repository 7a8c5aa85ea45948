import { useEffect, useLayoutEffect, useRef } from 'react';
import { useCompactLayout } from '../../view/compactLayout';
import { CompactLayout } from './CompactLayout';
import { useEditorServices, useLayoutSelector } from './editorContext';
import { EditorScene } from './EditorScene';
import { ExampleConfigurations } from './ExampleConfigurations';
import { FixedLayout } from './FixedLayout';
import { InputDataPanel } from './InputDataPanel';
import { SavedRelationsBox } from './SavedRelationsBox';
import { useWindowSize } from './useWindowSize';
import './layout.css';

export interface EditorPanelsProps {
  gearDataExpanded: boolean;
  onToggleGearData: () => void;
}

/**
 * The editor's three areas (input data, scene, results) in the arrangement the screen calls for:
 * the compact drawers on narrow or touch screens, else the fixed layout with its splitters.
 */
export function EditorPanels({ gearDataExpanded, onToggleGearData }: EditorPanelsProps) {
  const { store, gearForm, layout } = useEditorServices();
  const compact = useCompactLayout();
  const windowWidth = useWindowSize().width;
  const root = useRef<HTMLDivElement>(null);

  // Outside compact mode only the editor's own panels scroll.
  useEffect(() => {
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
    const el = root.current;
    if (!el) return;
    const measure = () => {
      const r = el.getBoundingClientRect();
      layout.setAreaSize({ width: r.width, height: r.height });
    };
    measure();
    window.addEventListener('resize', measure);
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => {
      window.removeEventListener('resize', measure);
      observer?.disconnect();
    };
  }, [layout, compact]);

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
      {compact ? <CompactLayout inputPanel={inputPanel} scenePanel={scenePanel} />
        : <FixedLayout inputPanel={inputPanel} scenePanel={scenePanel} />}
    </div>
  );
}
