import type { CSSProperties, MouseEvent } from 'react';
import type { Language } from '../core/textDictionary';
import { auxTexts } from './auxTexts';
import { openExternalUrl } from '../bridge/nativeCommands';
import { isDesktopShell } from '../bridge/shellInvoke';
import siteSettings from './siteSettings.json';
import type { UpdateFeedback } from './updateCheck';

export interface AboutContentProps {
  lang: Language;
  version: string;
  linkColor?: string;
  onCheck?: () => void;
  canCheck?: boolean;
  checking?: boolean;
  feedback?: UpdateFeedback | null;
}

const linkStyle = (color: string): CSSProperties => ({
  color,
  textDecoration: 'underline',
  textUnderlineOffset: 2,
  overflowWrap: 'anywhere',
});

/**
 * In the desktop program a web link leaves through the system's launcher, never into a window that
 * holds the bridge; in a browser it opens as usual. The mail link is followed as it is everywhere:
 * the desktop program hands a followed mailto: link of one plain address to the mail program.
 */
function openOutside(event: MouseEvent<HTMLAnchorElement>, url: string): void {
  if (!isDesktopShell()) return;
  event.preventDefault();
  void openExternalUrl(url);
}

/** Name, logo, version, credits, contact and the manual update check. */
export function AboutContent({ lang, version, linkColor = '#0a5ad1', onCheck, canCheck = true, checking = false, feedback = null }: AboutContentProps) {
  const t = auxTexts[lang];
  const mail = `mailto:${siteSettings.contactEmail}`;
  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }} data-testid="about-content">
      <div style={{ fontSize: 26, fontWeight: 700, textAlign: 'center' }}>Girandel</div>
      <div style={{ display: 'flex', gap: 18, marginTop: 12 }}>
        <img src="./logo-girandel.png" alt="Girandel" width={180} height={180} style={{ objectFit: 'contain', flex: '0 0 180px' }} />
        <div style={{ fontSize: 12 }}>
          <div data-testid="about-version">{t.version} {version}</div>
          <div>{t.legal}</div>
          <div style={{ marginTop: 14, fontWeight: 700 }}>{t.createdBy}</div>
          <div>{t.author}</div>
          <div>{t.department}</div>
          <div>{t.university}</div>
          <div style={{ marginTop: 14 }}>
            <b>{t.contact}</b>{' '}
            <a href={mail} style={linkStyle(linkColor)} data-testid="about-mail">{siteSettings.contactEmail}</a>
          </div>
          <div>
            <b>URL: </b>
            <a href={siteSettings.laboratoryUrl} target="_blank" rel="noopener noreferrer" style={linkStyle(linkColor)} data-testid="about-url"
              onClick={(e) => openOutside(e, siteSettings.laboratoryUrl)}>{siteSettings.laboratoryUrl}</a>
          </div>
        </div>
      </div>
      {onCheck && (
        <div style={{ borderTop: '1px solid rgba(0, 0, 0, 0.12)', marginTop: 30, flex: 1, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 8, paddingTop: 12 }}>
          <button type="button" data-testid="about-check" disabled={checking || !canCheck} onClick={onCheck}
            style={{ minWidth: 190, padding: '8px 16px', fontWeight: 600, borderRadius: 6, opacity: checking || !canCheck ? 0.75 : 1,
              background: 'var(--btn-bg, #f0f0f0)', border: '1px solid var(--btn-border, #9f9f9f)', color: 'var(--text, #111)' }}>
            {checking ? t.checking : t.checkForUpdates}
          </button>
          {feedback && (
            <div data-testid="about-feedback" data-tone={feedback.tone}
              style={{ fontSize: 12, textAlign: 'center', color: feedback.tone === 'error' ? '#b42318' : 'inherit' }}>{feedback.text}</div>
          )}
        </div>
      )}
    </div>
  );
}
