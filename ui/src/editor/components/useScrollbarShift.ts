import { useLayoutEffect, useState, type RefObject } from 'react';

/**
 * Half the width of the element's vertical scrollbar, rounded, while it shows one: the cards move
 * right by it so that they stay centred in the column. Measured again on every size change.
 */
export function useScrollbarShift(ref: RefObject<HTMLElement>): number {
  const [shift, setShift] = useState(0);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => {
      const style = getComputedStyle(el);
      const borders = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
      const scrollbar = el.scrollHeight > el.clientHeight ? el.offsetWidth - el.clientWidth - borders : 0;
      setShift(Math.round(Math.max(0, scrollbar) / 2));
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    for (const child of el.children) observer?.observe(child);
    window.addEventListener('resize', measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', measure);
    };
  });
  return shift;
}
