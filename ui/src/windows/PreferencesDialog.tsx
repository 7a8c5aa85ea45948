import { useEffect, useRef, useState, type CSSProperties } from 'react';
import type { Language } from '../core/textDictionary';
import { useLayerDismiss } from '../editor/components/useLayerDismiss';
import { auxTexts } from './auxTexts';
import { PreferencesForm } from './PreferencesForm';
import type { PreferencesState, PreferencesTab } from './preferencesState';

export interface PreferencesDialogProps {
  lang: Language;
  /** The state when the dialog opened; the dialog edits a copy. */
  initial: PreferencesState;
  onApply: (state: PreferencesState) => void;
  onResetWindows: () => void;
  onClose: () => void;
}

interface Drag {
  pointerX: number;
  pointerY: number;
  startX: number;
  startY: number;
}

const footerButton = (isDefault: boolean): CSSProperties => ({
  minWidth: 108,
  minHeight: 28,
  border: `1px solid ${isDefault ? '#0078d7' : '#9f9f9f'}`,
  background: isDefault ? '#eaf4ff' : '#f0f0f0',
  color: '#111',
});

/** Keeps the dialog's offset from the centre inside the viewport, 10 px from its edges. */
function clampOffset(offset: number, viewport: number, size: number): number {
  const room = Math.max(0, (viewport - size) / 2 - 10);
  return Math.min(room, Math.max(-room, offset));
}

/** The preferences inside the main page: web mode, and when the window cannot be opened. */
export function PreferencesDialog({ lang, initial, onApply, onResetWindows, onClose }: PreferencesDialogProps) {
  const [working, setWorking] = useState(initial);
  const [tab, setTab] = useState<PreferencesTab>('units');
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const drag = useRef<Drag | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const t = auxTexts[lang];
  const layer = useLayerDismiss(onClose);
  const narrow = typeof window !== 'undefined' && window.innerWidth < 900;

  useEffect(() => {
    const move = (event: PointerEvent) => {
      const d = drag.current;
      if (!d) return;
      const rect = box.current?.getBoundingClientRect();
      const width = rect && rect.width > 0 ? rect.width : Math.min(1220, window.innerWidth * 0.98);
      const height = rect && rect.height > 0 ? rect.height : Math.min(760, window.innerHeight * 0.96);
      setOffset({
        x: clampOffset(d.startX + event.clientX - d.pointerX, window.innerWidth, width),
        y: clampOffset(d.startY + event.clientY - d.pointerY, window.innerHeight, height),
      });
    };
    const end = () => {
      if (!drag.current) return;
      drag.current = null;
      document.body.style.userSelect = '';
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      end();
    };
  }, []);

  return (
    <div data-testid="prefs-dialog-layer" {...layer}
      style={{ position: 'fixed', inset: 0, zIndex: 1000, background: 'rgba(0, 0, 0, 0.35)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <div ref={box} role="dialog" aria-modal="true" aria-label={t.preferences} data-testid="prefs-dialog"
        style={{
          width: 'min(1220px, calc(100vw - 20px))', minHeight: narrow ? 440 : 560, maxHeight: 'calc(100vh - 20px)',
          display: 'flex', flexDirection: 'column', background: '#efefef', color: '#111', border: '1px solid #9c9c9c',
          transform: `translate(${offset.x}px, ${offset.y}px)`, boxShadow: '0 18px 40px rgba(0, 0, 0, 0.28)',
        }}>
        <div data-testid="prefs-dialog-title"
          style={{ height: 38, flex: '0 0 38px', background: '#f5f5f5', display: 'flex', alignItems: 'center', padding: '0 12px', fontSize: narrow ? 18 : 20, cursor: 'move', userSelect: 'none' }}
          onPointerDown={(e) => {
            if (e.button !== 0) return;
            drag.current = { pointerX: e.clientX, pointerY: e.clientY, startX: offset.x, startY: offset.y };
            document.body.style.userSelect = 'none';
          }}>
          {t.preferences}
        </div>
        <div style={{ flex: 1, display: 'flex', flexDirection: 'column', padding: 10, minHeight: 0 }}>
          <PreferencesForm variant="inPage" lang={lang} state={working} tab={tab} onTab={setTab} onChange={setWorking}
            onResetWindows={onResetWindows} />
        </div>
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8, padding: '0 10px 10px' }}>
          <button type="button" style={footerButton(true)} data-testid="prefs-ok" onClick={() => { onApply(working); onClose(); }}>{t.ok}</button>
          <button type="button" style={footerButton(false)} data-testid="prefs-apply" onClick={() => onApply(working)}>{t.apply}</button>
          <button type="button" style={footerButton(false)} data-testid="prefs-cancel" onClick={onClose}>{t.cancel}</button>
        </div>
      </div>
    </div>
  );
}
