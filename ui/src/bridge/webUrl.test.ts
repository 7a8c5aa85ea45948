import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { isWebUrl, openUrlInBrowser } from './webUrl';

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('isWebUrl', () => {
  it.each([
    ['https://example.org/download?v=1.2.4#top', true],
    ['http://example.org', true],
    ['  https://example.org  ', true],
    ['https://[::1]:8080/', true],
    ['HTTPS://example.org', false],
    ['Http://example.org', false],
    ['http://', false],
    ['https://exa mple.org', false],
    ['http:example.org', false],
    ['//example.org', false],
    ['javascript:alert(1)', false],
    [' javascript:alert(1)//http://', false],
    ['file:///home/ana/trem.girx', false],
    ['data:text/html,<script>1</script>', false],
    ['ftp://example.org', false],
    ['mailto:ana@example.org', false],
    ['girandel://localhost/index.html', false],
    ['', false],
    ['https://example.org/a\nb', false],
    ['https://exa\tmple.org', false],
    ['https://example.org/\r\nx', false],
    ['https://example.org/a\u0000b', false],
    ['https://example.org/\u007f', false],
    ['https://user@evil.example/', false],
    ['https://example.org:pw@evil.example/', false],
    ['https://:443/x', false],
  ])('%j is a web link: %s', (url, expected) => {
    expect(isWebUrl(url)).toBe(expected);
  });
});

describe('openUrlInBrowser', () => {
  function scopeWithOpen() {
    const opened: unknown[][] = [];
    const scope = {
      open(this: unknown, ...params: unknown[]) {
        // A detached window.open throws in browsers; the page must call it on the window.
        if (this !== scope) throw new TypeError('Illegal invocation');
        opened.push(params);
        return null;
      },
    };
    return { scope, opened };
  }

  it('opens the trimmed link in a new window without opener or referrer', () => {
    const { scope, opened } = scopeWithOpen();
    expect(openUrlInBrowser(' https://example.org ', scope)).toBe(true);
    expect(opened).toEqual([['https://example.org', '_blank', 'noopener,noreferrer']]);
  });

  it('refuses a link that is not http or https without opening anything', () => {
    const { scope, opened } = scopeWithOpen();
    expect(openUrlInBrowser('javascript:alert(1)', scope)).toBe(false);
    expect(opened).toEqual([]);
  });

  it.each([
    ['no window-opening facility', {}],
    [
      'an opener that throws',
      {
        open() {
          throw new Error('blocked');
        },
      },
    ],
  ])('answers false with %s', (_, scope) => {
    expect(openUrlInBrowser('https://example.org', scope)).toBe(false);
  });
});
