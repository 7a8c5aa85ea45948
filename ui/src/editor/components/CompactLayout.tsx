import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { InputDrawer } from './InputDrawer';
import { ResultsDrawer } from './ResultsDrawer';
import { useWindowSize } from './useWindowSize';

export interface CompactLayoutProps {
  inputPanel: ReactNode;
  scenePanel: ReactNode;
}

/** Narrow or touch screens: the scene alone in the page, the input data and the results in drawers. */
export function CompactLayout({ inputPanel, scenePanel }: CompactLayoutProps) {
  const column = useRef<HTMLDivElement>(null);
  const windowWidth = useWindowSize().width;
  const [insets, setInsets] = useState({ left: 28, right: 0 });

  // Also when the column itself changes, as the frame around the editor takes its compact padding.
  useLayoutEffect(() => {
    const col = column.current;
    if (!col) return;
    const measure = () => {
      const rect = col.getBoundingClientRect();
      const style = getComputedStyle(col);
      const left = Math.round(rect.left + parseFloat(style.paddingLeft));
      const right = Math.max(0, Math.round(window.innerWidth - rect.right + parseFloat(style.paddingRight)));
      setInsets((old) => (old.left === left && old.right === right ? old : { left, right }));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(col);
    return () => observer.disconnect();
  }, [windowWidth]);

  return (
    <div className="editor-compact" data-testid="compact-layout">
      <div className="editor-compact-col" id="right-col" ref={column}>{scenePanel}</div>
      <InputDrawer>{inputPanel}</InputDrawer>
      <ResultsDrawer insets={insets} />
    </div>
  );
}
