// Whether the page is laid out for a small or touch screen, followed as the media query changes.
import { useEffect, useState } from 'react';

export const compactLayoutQuery = '(max-width: 900px), (pointer: coarse)';

function matchCompact(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(compactLayoutQuery) : null;
}

/** Whether the screen is compact right now, before the hook's next render has seen a change. */
export const isCompactNow = (): boolean => matchCompact()?.matches ?? false;

export function useCompactLayout(): boolean {
  const [compact, setCompact] = useState(() => matchCompact()?.matches ?? false);
  useEffect(() => {
    const mq = matchCompact();
    if (!mq) return;
    const onChange = () => setCompact(mq.matches);
    onChange();
    mq.addEventListener('change', onChange);
    return () => mq.removeEventListener('change', onChange);
  }, []);
  return compact;
}
