import type { Language } from '../core/textDictionary';
import { useLayerDismiss } from '../editor/components/useLayerDismiss';
import { AboutContent, type AboutContentProps } from './AboutContent';
import { auxTexts } from './auxTexts';
import type { Theme } from '../bridge/theme';

export interface AboutDialogProps extends Pick<AboutContentProps, 'onCheck' | 'canCheck' | 'checking' | 'feedback'> {
  lang: Language;
  theme: Theme;
  version: string;
  onClose: () => void;
}

/** About inside the main page: web mode, and when its window cannot be opened. */
export function AboutDialog({ lang, theme, version, onClose, ...check }: AboutDialogProps) {
  const t = auxTexts[lang];
  const layer = useLayerDismiss(onClose);
  return (
    <div data-testid="about-dialog-layer" {...layer}
      style={{ position: 'fixed', inset: 0, zIndex: 1000, background: 'rgba(0, 0, 0, 0.35)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <div role="dialog" aria-modal="true" aria-label={t.about} data-testid="about-dialog"
        style={{ width: 'min(660px, 95vw)', boxSizing: 'border-box', background: 'var(--panel-bg, #fff)', color: 'var(--text, #111)', border: '1px solid var(--border, #bcbcbc)', padding: 16, boxShadow: '0 18px 40px rgba(0, 0, 0, 0.28)' }}>
        <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
          <h2 style={{ margin: 0 }}>{t.about}</h2>
          <button type="button" data-testid="about-close" onClick={onClose}>{t.close}</button>
        </div>
        <div style={{ marginTop: 14 }}>
          <AboutContent lang={lang} version={version} linkColor={theme === 'dark' ? '#8ab4ff' : '#0a5ad1'} {...check} />
        </div>
      </div>
    </div>
  );
}
