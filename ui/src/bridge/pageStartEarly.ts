// Imported first by the page's entry, so that the steps before the mount (theme, classic root and
// the installer-language call) run as the script starts, before the rest of the page's code is
// set up: the native answer comes back while the script is still busy, instead of after it.

import { browserPageSeams, preparePageStart } from './startPage';

export const preparedPage: Promise<HTMLElement | null> = preparePageStart(browserPageSeams());
