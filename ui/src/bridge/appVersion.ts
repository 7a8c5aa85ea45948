// The one version number of the program and the page: the page's package.json, which the native
// build reads too.

import { version } from '../../package.json';

export const appVersion: string = version;
