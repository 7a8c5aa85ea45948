import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';

export interface SplitterProps {
  orientation: 'vertical' | 'horizontal';
  label: string;
  tooltip: string;
  testId: string;
  /** Called at press; the returned function takes the pointer's travel along the splitter's axis. */
  onDragStart: () => (travel: number) => void;
}

/**
 * A bar between two panels, dragged with the primary button. While it runs the page keeps the
 * resize cursor and selects no text, also where the pointer leaves the bar.
 */
export function Splitter({ orientation, label, tooltip, testId, onDragStart }: SplitterProps) {
  const drag = useRef<{ id: number; start: number; move: (travel: number) => void } | null>(null);
  const [dragging, setDragging] = useState(false);
  const vertical = orientation === 'vertical';
  const cursor = vertical ? 'col-resize' : 'row-resize';
  const end = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (drag.current?.id !== e.pointerId) return;
    drag.current = null;
    setDragging(false);
    document.body.style.removeProperty('cursor');
    document.body.style.removeProperty('user-select');
    if (e.currentTarget.hasPointerCapture(e.pointerId)) e.currentTarget.releasePointerCapture(e.pointerId);
  };
  return (
    <div
      role="separator"
      aria-orientation={orientation}
      aria-label={label}
      title={tooltip}
      data-testid={testId}
      className={dragging ? 'editor-splitter dragging' : 'editor-splitter'}
      style={{ cursor }}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        e.currentTarget.setPointerCapture(e.pointerId);
        drag.current = { id: e.pointerId, start: vertical ? e.clientX : e.clientY, move: onDragStart() };
        setDragging(true);
        document.body.style.cursor = cursor;
        document.body.style.userSelect = 'none';
      }}
      onPointerMove={(e) => {
        const d = drag.current;
        if (d?.id === e.pointerId) d.move((vertical ? e.clientX : e.clientY) - d.start);
      }}
      onPointerUp={end}
      onPointerCancel={end}
      onLostPointerCapture={end}
    />
  );
}
