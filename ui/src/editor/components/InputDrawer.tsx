import { useEffect, type ReactNode } from 'react';
import { drawerHandleTip } from '../layoutTexts';
import { clampInputDrawerX, inputDrawerClosedX, inputDrawerSettlesOpen, inputDrawerWidth } from '../panelLayout';
import { useEditorServices, useLayoutSelector } from './editorContext';
import { useDrawerSlide } from './useHandleDrag';
import { useWindowSize } from './useWindowSize';

export interface InputDrawerProps {
  children: ReactNode;
}

/** Compact layout: the input data slides in from the left edge, its handle always showing. */
export function InputDrawer({ children }: InputDrawerProps) {
  const { layout } = useEditorServices();
  const open = useLayoutSelector((s) => s.leftDrawerOpen);
  const width = inputDrawerWidth(useWindowSize().width);
  const closed = inputDrawerClosedX(width);
  const { position: x, animated, handle } = useDrawerSlide('x', {
    open,
    openAt: 0,
    closedAt: closed,
    hold: (next) => clampInputDrawerX(next, width),
    settlesOpen: (at) => inputDrawerSettlesOpen(at, width),
    onSettled: (next) => layout.setLeftDrawerOpen(next),
    onToggle: () => layout.setLeftDrawerOpen(!open),
  });

  useEffect(() => {
    if (!open) return;
    const previous = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
    return () => {
      document.body.style.overflow = previous;
    };
  }, [open]);

  return (
    <>
      <div className={open ? 'editor-drawer-backdrop editor-input-backdrop open' : 'editor-drawer-backdrop editor-input-backdrop'}
        data-testid="input-drawer-backdrop" onClick={() => layout.setLeftDrawerOpen(false)} />
      <div className={animated ? 'editor-input-drawer animated' : 'editor-input-drawer'} data-testid="input-drawer"
        data-open={open} style={{ width, transform: `translateX(${x}px)` }} onContextMenu={(e) => e.preventDefault()}>
        <div className="editor-input-drawer-content">{children}</div>
        <button type="button" className="editor-drawer-handle editor-input-drawer-handle" data-testid="input-drawer-handle"
          title={drawerHandleTip(open)} aria-label={drawerHandleTip(open)} aria-expanded={open} {...handle}>≡</button>
      </div>
    </>
  );
}
