import { useEffect, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent } from 'react';
import { clampBoxOffset, type Offset, type Rect } from '../panelLayout';
import type { BoxKind } from '../panelLayoutStore';
import { useEditorServices, useLayoutSelector } from './editorContext';

const offsetKey = (kind: BoxKind) => (kind === 'relations' ? 'relationsBoxOffset' : 'exampleBoxOffset');

/** The header's place in the panel's padding box as it would be at offset 0, and the panel's size. */
function measure(box: HTMLElement, header: HTMLElement, offset: Offset): { header: Rect; panel: { width: number; height: number } } | null {
  const panel = box.offsetParent;
  if (!(panel instanceof HTMLElement)) return null;
  const p = panel.getBoundingClientRect();
  const h = header.getBoundingClientRect();
  return {
    header: {
      left: h.left - (p.left + panel.clientLeft) - offset.x,
      top: h.top - (p.top + panel.clientTop) - offset.y,
      width: h.width,
      height: h.height,
    },
    panel: { width: panel.clientWidth, height: panel.clientHeight },
  };
}

const startsNoDrag = (target: EventTarget | null) =>
  target instanceof Element && target.closest('button, input, select, textarea') !== null;

/**
 * Dragging a box over the scene by its header. Moves write the box's transform directly, so the
 * editor is not drawn again for every pointer move; the offset is kept when the drag ends. The
 * header stays inside the scene panel, also when the panel shrinks, so the box can always be reached.
 */
export function useBoxDrag(kind: BoxKind, shown: boolean) {
  const { layout } = useEditorServices();
  const offset = useLayoutSelector((s) => s[offsetKey(kind)]);
  const box = useRef<HTMLDivElement>(null);
  const header = useRef<HTMLDivElement>(null);
  const drag = useRef<{ id: number; x: number; y: number; start: Offset; last: Offset } | null>(null);
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    if (shown) return;
    drag.current = null;
    setDragging(false);
    layout.setBoxOffset(kind, { x: 0, y: 0 });
  }, [shown, kind, layout]);

  useEffect(() => {
    const el = box.current;
    const panel = el?.offsetParent;
    if (!shown || !el || !panel || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      if (drag.current || !header.current) return;
      const current = layout.getState()[offsetKey(kind)];
      const m = measure(el, header.current, current);
      if (m) layout.setBoxOffset(kind, clampBoxOffset(current, m.header, m.panel));
    });
    observer.observe(panel);
    return () => observer.disconnect();
  }, [shown, kind, layout]);

  const end = (e: ReactPointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (d?.id !== e.pointerId) return;
    drag.current = null;
    setDragging(false);
    if (e.currentTarget.hasPointerCapture(e.pointerId)) e.currentTarget.releasePointerCapture(e.pointerId);
    layout.setBoxOffset(kind, d.last);
  };

  const handlers = {
    onPointerDown(e: ReactPointerEvent<HTMLElement>) {
      if (e.button !== 0 || startsNoDrag(e.target)) return;
      e.preventDefault();
      e.currentTarget.setPointerCapture(e.pointerId);
      const start = layout.getState()[offsetKey(kind)];
      drag.current = { id: e.pointerId, x: e.clientX, y: e.clientY, start, last: start };
      setDragging(true);
    },
    onPointerMove(e: ReactPointerEvent<HTMLElement>) {
      const d = drag.current;
      const el = box.current;
      if (d?.id !== e.pointerId || !el || !header.current) return;
      const wanted = { x: d.start.x + e.clientX - d.x, y: d.start.y + e.clientY - d.y };
      const m = measure(el, header.current, d.last);
      d.last = m ? clampBoxOffset(wanted, m.header, m.panel) : wanted;
      el.style.transform = `translate(${d.last.x}px, ${d.last.y}px)`;
    },
    onPointerUp: end,
    onPointerCancel: end,
  };

  const style: CSSProperties = { transform: `translate(${offset.x}px, ${offset.y}px)` };
  return { box, header, handlers, style, dragging };
}
