import type { CSSProperties } from 'react';
import type { Language } from '../core/textDictionary';
import { auxTexts } from './auxTexts';

export interface UpdateNoticeProps {
  lang: Language;
  version: string;
  dontRemind: boolean;
  onDontRemindChange: (checked: boolean) => void;
  onOpenSite: () => void;
  onCancel: () => void;
  containerStyle?: CSSProperties;
}

const noticeButton = (site: boolean): CSSProperties => ({
  minWidth: 118,
  borderRadius: 6,
  padding: '8px 14px',
  fontWeight: 600,
  border: `1px solid ${site ? '#2f6fed' : 'var(--btn-border, #9f9f9f)'}`,
  background: site ? '#eaf1ff' : 'var(--btn-bg, #f0f0f0)',
  color: site ? '#2f6fed' : 'var(--text, #111111)',
});

/** A newer version is published: a button to the download page and a check box to stop reminding. */
export function UpdateNotice({ lang, version, dontRemind, onDontRemindChange, onOpenSite, onCancel, containerStyle }: UpdateNoticeProps) {
  const t = auxTexts[lang];
  return (
    <div role="dialog" aria-label={t.noticeTitle} data-testid="update-notice" onClick={(e) => e.stopPropagation()}
      style={containerStyle ?? {
        width: 'min(420px, calc(100vw - 32px))', boxSizing: 'border-box', border: '1px solid rgba(0, 0, 0, 0.18)', borderRadius: 10,
        background: 'var(--panel-bg, #ffffff)', color: 'var(--text, #111111)', boxShadow: '0 18px 40px rgba(0, 0, 0, 0.28)', padding: 20,
      }}>
      <div style={{ fontSize: 20, textAlign: 'center' }}>{t.noticeTitle}</div>
      <div style={{ fontSize: 14, textAlign: 'center', marginTop: 8 }} data-testid="update-notice-version">{t.noticeVersion}{version}</div>
      <div style={{ fontSize: 14, textAlign: 'center' }}>{t.noticeLine}</div>
      <div style={{ display: 'flex', justifyContent: 'center', gap: 10, marginTop: 18 }}>
        <button type="button" style={noticeButton(true)} data-testid="update-go-to-site" onClick={onOpenSite}>{t.goToSite}</button>
        <button type="button" style={noticeButton(false)} data-testid="update-cancel" onClick={onCancel}>{t.cancel}</button>
      </div>
      <label style={{ display: 'block', fontSize: 13, textAlign: 'center', marginTop: 16 }}>
        <input type="checkbox" checked={dontRemind} data-testid="update-dont-remind" onChange={(e) => onDontRemindChange(e.target.checked)} /> {t.dontRemind}
      </label>
    </div>
  );
}

/** The notice inside the page, over a dimmed layer; a click on the layer cancels. */
export function UpdateNoticeOverlay(props: UpdateNoticeProps) {
  return (
    <div data-testid="update-notice-layer" onClick={props.onCancel}
      style={{ position: 'fixed', inset: 0, zIndex: 1100, background: 'rgba(0, 0, 0, 0.35)', padding: 16, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <UpdateNotice {...props} />
    </div>
  );
}
