import { useLayoutEffect } from 'react';
import { notifyFrontendReady } from './frontendReady';

/**
 * Rendered before the root component: sends `frontend_ready` once the first render is committed.
 * Its layout effect is the first of the commit, ahead of the page's own, which force the first
 * layout to measure and place the panels. The desktop program's main window is hidden until the
 * notice, so they measure a view of 0 × 0 and place again when the shown window gets its size: the
 * window is shown while they run instead of after. The passive effects of the page are not waited
 * for either; none of them changes the first frame.
 */
export function FrontendReadyNotifier(): null {
  useLayoutEffect(() => {
    void notifyFrontendReady();
  }, []);
  return null;
}
