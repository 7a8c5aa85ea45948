import { useLayoutEffect } from 'react';
import { notifyFrontendReady } from './frontendReady';

/**
 * Rendered after the root component: sends `frontend_ready` once the first render is committed.
 * A layout effect, so it runs after the root's own layout effects (which measure and place the
 * panels before anything is drawn) and does not wait for the passive effects of the whole page,
 * none of which changes the first frame: the window takes longer to show than they take to run.
 */
export function FrontendReadyNotifier(): null {
  useLayoutEffect(() => {
    void notifyFrontendReady();
  }, []);
  return null;
}
