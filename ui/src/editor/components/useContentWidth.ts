import { useLayoutEffect, useState, type RefObject } from 'react';

/** The element's client width, measured again whenever it changes size or `key` changes. */
export function useContentWidth(ref: RefObject<HTMLElement>, key: unknown = null): number | null {
  const [width, setWidth] = useState<number | null>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => setWidth(el.clientWidth);
    measure();
    if (typeof ResizeObserver === 'undefined') {
      window.addEventListener('resize', measure);
      return () => window.removeEventListener('resize', measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [ref, key]);
  return width;
}
