import { useEffect } from 'react';
import { notifyFrontendReady } from './frontendReady';

/** Rendered beside the root component: sends `frontend_ready` once the first render is on screen. */
export function FrontendReadyNotifier(): null {
  useEffect(() => {
    void notifyFrontendReady();
  }, []);
  return null;
}
