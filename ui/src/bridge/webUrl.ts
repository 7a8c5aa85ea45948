// Web links leave the page only as http or https: a javascript:, file: or data: link opened from a
// page that holds the bridge would run with the program's rights.

/**
 * True for an http or https URL. The scheme must be written in lower case, as the desktop program
 * demands, and the whole text must parse as a URL with a host and no user information. A control
 * character anywhere refuses it: the URL reader drops tabs and line breaks, so the text it read
 * would not be the text handed on.
 */
export function isWebUrl(url: string): boolean {
  const text = url.trim();
  if (!text.startsWith('https://') && !text.startsWith('http://')) return false;
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(text)) return false;
  let parsed: URL;
  try {
    parsed = new URL(text);
  } catch {
    return false;
  }
  return (parsed.protocol === 'http:' || parsed.protocol === 'https:') && parsed.hostname !== '' &&
    parsed.username === '' && parsed.password === '';
}

type WindowOpen = (url: string, target: string, features: string) => unknown;

/**
 * Opens a web link in a new browser window, cut off from this page. True when the page has a way to
 * open windows and the URL is a web link; with "noopener" the browser gives back no window, so
 * whether it really opened cannot be known.
 */
export function openUrlInBrowser(url: string, scope: object = globalThis): boolean {
  const text = url.trim();
  if (!isWebUrl(text)) {
    console.error(`Refused to open a link that is not http or https: ${JSON.stringify(text)}`);
    return false;
  }
  let open: unknown;
  try {
    open = (scope as { open?: unknown }).open;
  } catch {
    return false;
  }
  if (typeof open !== 'function') return false;
  try {
    (open as WindowOpen).call(scope, text, '_blank', 'noopener,noreferrer');
    return true;
  } catch (error) {
    console.error('Failed to open the link in the browser.', error);
    return false;
  }
}
