import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from 'react';

/** Travel after which a press on a handle is a drag rather than a tap. */
const tapSlop = 4;

export interface HandleDrag {
  /** At press; the returned function takes the travel along the handle's axis. */
  start: () => (travel: number) => void;
  /** Release or cancel after a drag. */
  settle: () => void;
  /** A tap (or a keyboard activation). */
  toggle: () => void;
}

/**
 * The pointer handlers of a drawer's handle: a drag moves the drawer and settles it on release, a
 * tap toggles it. The click that follows a drag's release is swallowed, so a drag never toggles too.
 */
export function useHandleDrag(axis: 'x' | 'y', handlers: HandleDrag) {
  const drag = useRef<{ id: number; start: number; move: (travel: number) => void; dragged: boolean } | null>(null);
  const swallowClick = useRef(false);
  const at = (e: ReactPointerEvent) => (axis === 'x' ? e.clientX : e.clientY);
  const end = (e: ReactPointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (d?.id !== e.pointerId) return;
    drag.current = null;
    if (e.currentTarget.hasPointerCapture(e.pointerId)) e.currentTarget.releasePointerCapture(e.pointerId);
    if (d.dragged) {
      swallowClick.current = true;
      handlers.settle();
    }
  };
  return {
    onPointerDown(e: ReactPointerEvent<HTMLElement>) {
      if (e.button !== 0) return;
      swallowClick.current = false;
      e.currentTarget.setPointerCapture(e.pointerId);
      drag.current = { id: e.pointerId, start: at(e), move: handlers.start(), dragged: false };
    },
    onPointerMove(e: ReactPointerEvent<HTMLElement>) {
      const d = drag.current;
      if (d?.id !== e.pointerId) return;
      const travel = at(e) - d.start;
      if (!d.dragged && Math.abs(travel) < tapSlop) return;
      d.dragged = true;
      d.move(travel);
    },
    onPointerUp: end,
    onPointerCancel: end,
    onClick(e: ReactMouseEvent) {
      e.stopPropagation();
      if (swallowClick.current) {
        swallowClick.current = false;
        return;
      }
      handlers.toggle();
    },
  };
}

export interface DrawerSlide {
  /** Whether the drawer is open; each change slides it to that end. */
  open: boolean;
  /** Its position when open and when closed, along the handle's axis. */
  openAt: number;
  closedAt: number;
  /** Holds a dragged position within the drawer's travel. */
  hold: (position: number) => number;
  /** Whether the drawer, let go at a position, settles open. */
  settlesOpen: (position: number) => boolean;
  /** After a drag: the drawer settled open or closed. */
  onSettled: (open: boolean) => void;
  /** A tap on the handle. */
  onToggle: () => void;
}

/**
 * A drawer's position: it slides (animated) to its open or closed end whenever that changes, follows
 * its handle without animation while dragged, and on release settles at the nearer end.
 */
export function useDrawerSlide(axis: 'x' | 'y', { open, openAt, closedAt, hold, settlesOpen, onSettled, onToggle }: DrawerSlide) {
  const [position, setPosition] = useState(open ? openAt : closedAt);
  const [animated, setAnimated] = useState(false);
  const positionRef = useRef(position);
  positionRef.current = position;

  useEffect(() => {
    setAnimated(true);
    setPosition(open ? openAt : closedAt);
  }, [open, openAt, closedAt]);

  const handle = useHandleDrag(axis, {
    start: () => {
      const from = positionRef.current;
      setAnimated(false);
      return (travel) => setPosition(hold(from + travel));
    },
    settle: () => {
      const next = settlesOpen(positionRef.current);
      setAnimated(true);
      setPosition(next ? openAt : closedAt);
      onSettled(next);
    },
    toggle: onToggle,
  });
  return { position, animated, handle };
}
