import { useEffect, useMemo, useRef, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent, type ReactNode } from 'react';
import {
  applyDockedResize,
  bringToFront,
  dockedResizePlan,
  dropPanel,
  movePanelDrag,
  panelIds,
  panelMinSize,
  passedDragThreshold,
  resizeHandles,
  resizePanelRect,
  resolvePanelLayout,
  startPanelDrag,
  type Box,
  type DockedResizePlan,
  type PanelId,
  type ResizeHandle,
} from '../floatingLayout';
import { layoutTexts } from '../layoutTexts';
import { useEditorSelector, useEditorServices, useLayoutSelector } from './editorContext';
import { ResultsPanel } from './ResultsPanel';

export interface FloatingLayoutProps {
  inputPanel: ReactNode;
  scenePanel: ReactNode;
}

type Interaction =
  | { kind: 'drag'; pointerId: number; id: PanelId; x: number; y: number; start: Box; lifted: boolean; passed: boolean }
  | { kind: 'resize'; pointerId: number; id: PanelId; x: number; y: number; start: Box; handle: ResizeHandle; plan: DockedResizePlan | null };

const swallow = (e: ReactMouseEvent) => {
  e.preventDefault();
  e.stopPropagation();
};

const noMenu = (e: ReactMouseEvent) => e.preventDefault();

/**
 * The three panels as frames inside the editor area, moved by their title bars, resized by their
 * edges, docked against the sides; one may fill the space the docked ones leave.
 */
export function FloatingLayout({ inputPanel, scenePanel }: FloatingLayoutProps) {
  const { layout } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const floating = useLayoutSelector((s) => s.floating);
  const areaSize = useLayoutSelector((s) => s.areaSize);
  const active = useLayoutSelector((s) => s.activePanel);
  const resets = useLayoutSelector((s) => s.resets);
  const areaEl = useRef<HTMLDivElement>(null);
  const interaction = useRef<Interaction | null>(null);
  const t = layoutTexts[lang];
  const area = useMemo(() => ({ w: areaSize.width, h: areaSize.height }), [areaSize]);
  const shown = useMemo(() => resolvePanelLayout(floating, area), [floating, area]);

  useEffect(() => {
    interaction.current = null;
  }, [resets]);

  useEffect(() => {
    const areaNow = () => {
      const { width, height } = layout.getState().areaSize;
      return { w: width, h: height };
    };
    const onMove = (e: PointerEvent) => {
      const it = interaction.current;
      if (!it || it.pointerId !== e.pointerId) return;
      e.preventDefault();
      const a = areaNow();
      if (a.w <= 1 || a.h <= 1) return;
      const travel = { dx: e.clientX - it.x, dy: e.clientY - it.y };
      const current = layout.getState().floating;
      if (it.kind === 'drag') {
        if (!it.passed && !passedDragThreshold(travel.dx, travel.dy)) return;
        const liftNow = !it.passed && it.lifted;
        it.passed = true;
        layout.setFloating(movePanelDrag(current, it.id, a, it.start, travel, liftNow));
        return;
      }
      if (it.plan) {
        layout.setFloating(applyDockedResize(current, it.plan, travel, a));
        return;
      }
      const rect = resizePanelRect(it.start, it.handle, travel, a, panelMinSize[it.id]);
      layout.setFloating({ ...current, panels: { ...current.panels, [it.id]: { ...current.panels[it.id], ...rect } } });
    };
    const onEnd = (e: PointerEvent) => {
      const it = interaction.current;
      if (!it || it.pointerId !== e.pointerId) return;
      interaction.current = null;
      if (it.kind === 'drag' && it.passed) {
        layout.setFloating(dropPanel(layout.getState().floating, it.id, areaNow(), layout.getState().sceneFraction));
      }
      layout.setInteracting(false);
    };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onEnd);
    window.addEventListener('pointercancel', onEnd);
    return () => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onEnd);
      window.removeEventListener('pointercancel', onEnd);
    };
  }, [layout]);

  const activate = (id: PanelId) => {
    const current = layout.getState().floating;
    layout.setFloating(bringToFront(current, id));
    layout.setActivePanel(id);
  };

  const startDrag = (id: PanelId, e: ReactPointerEvent) => {
    // The second press of a double click starts nothing.
    if (e.button !== 0 || e.detail >= 2) return;
    e.preventDefault();
    const box = areaEl.current?.getBoundingClientRect();
    if (!box) return;
    const start = startPanelDrag(layout.getState().floating, id, area, { x: e.clientX - box.left, y: e.clientY - box.top });
    interaction.current = { kind: 'drag', pointerId: e.pointerId, id, x: e.clientX, y: e.clientY, start: start.rect, lifted: start.lifted, passed: false };
    layout.setInteracting(true);
  };

  const startResize = (id: PanelId, handle: ResizeHandle, e: ReactPointerEvent) => {
    if (e.button !== 0 || e.detail >= 2) return;
    e.preventDefault();
    const current = layout.getState().floating;
    const plan = dockedResizePlan(current, id, handle, area);
    const start = shown[id];
    layout.setFloating({
      ...current,
      panels: { ...current.panels, [id]: { ...current.panels[id], ...start, autoFillCenter: id === 'scene' && plan !== null } },
    });
    interaction.current = { kind: 'resize', pointerId: e.pointerId, id, x: e.clientX, y: e.clientY, start, handle, plan };
    layout.setInteracting(true);
  };

  const titles: Record<PanelId, string> = { left: t.panelData, scene: t.panelRender, results: t.panelResults };
  const bodies: Record<PanelId, ReactNode> = { left: inputPanel, scene: scenePanel, results: <ResultsPanel /> };

  return (
    <div ref={areaEl} className="editor-floating" data-testid="floating-layout"
      onContextMenu={(e) => e.target === e.currentTarget && e.preventDefault()}>
      {panelIds.map((id) => {
        const p = floating.panels[id];
        const r = shown[id];
        const docked = p.dock !== 'none';
        const shadow = id === 'scene' || docked ? 'none'
          : active === id ? '0 12px 32px rgba(0,0,0,0.28)' : '0 8px 20px rgba(0,0,0,0.18)';
        return (
          <div key={id} className="fp-panel" data-testid={`floating-${id}`} data-dock={p.dock}
            style={{ left: r.x, top: r.y, width: r.w, height: r.h, zIndex: 50 + floating.panelOrder.indexOf(id) }}
            onPointerDown={() => activate(id)} onDoubleClick={swallow} onContextMenu={id === 'scene' ? undefined : noMenu}>
            <div className="fp-frame" style={{ boxShadow: shadow }}>
              <div className="fp-title" data-testid={`floating-${id}-title`} onPointerDown={(e) => startDrag(id, e)}>
                <span className="fp-title-text">{titles[id]}</span>
                {id === 'scene' && !docked && p.autoFillCenter === false && (
                  <button type="button" className="fp-fill" data-testid="floating-fill-center"
                    onPointerDown={(e) => e.stopPropagation()}
                    onClick={() => {
                      const current = layout.getState().floating;
                      layout.setFloating({ ...current, panels: { ...current.panels, scene: { ...current.panels.scene, dock: 'none', autoFillCenter: true } } });
                    }}>{t.fillCenter}</button>
                )}
              </div>
              <div className="fp-body">{bodies[id]}</div>
            </div>
            {resizeHandles.map((h) => (
              <div key={h} className={`fp-handle fp-handle-${h}`} data-testid={`floating-${id}-resize-${h}`}
                onPointerDown={(e) => startResize(id, h, e)} />
            ))}
          </div>
        );
      })}
    </div>
  );
}
