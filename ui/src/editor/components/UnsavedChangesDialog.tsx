import { useEffect, useRef, useSyncExternalStore, type CSSProperties } from 'react';
import type { Language } from '../../core/textDictionary';
import type { UnsavedQuestion } from '../unsavedQuestion';
import { useLayerDismiss } from './useLayerDismiss';
import { useModalFocus } from './useModalFocus';

const texts = {
  pt: { title: 'Salvar alterações', question: 'Deseja salvar as alterações em ', save: 'Salvar', dontSave: 'Não Salvar', cancel: 'Cancelar' },
  en: { title: 'Save Changes', question: 'Do you want to save changes to ', save: 'Save', dontSave: "Don't Save", cancel: 'Cancel' },
} as const;

const layer: CSSProperties = {
  position: 'fixed',
  inset: 0,
  zIndex: 230,
  background: 'rgba(0, 0, 0, 0.25)',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  padding: 16,
};

const box: CSSProperties = {
  width: 'min(520px, 100%)',
  boxSizing: 'border-box',
  background: 'var(--panel-bg, #f2f2f2)',
  border: '1px solid var(--border, #a7a7a7)',
  boxShadow: '0 12px 28px rgba(0,0,0,0.28)',
  padding: 14,
  color: 'var(--text, #111)',
};

export interface UnsavedChangesDialogProps {
  question: UnsavedQuestion;
  lang: Language;
}

/** The editor's own "save changes?" dialog, shown while a question is open. */
export function UnsavedChangesDialog({ question, lang }: UnsavedChangesDialogProps) {
  const pending = useSyncExternalStore(question.subscribe, question.pending);
  const saveButton = useRef<HTMLButtonElement>(null);
  const dialog = useRef<HTMLDivElement>(null);
  useModalFocus(dialog, pending !== null);
  const dismiss = useLayerDismiss(() => question.answer('cancel'));
  useEffect(() => {
    if (pending) saveButton.current?.focus();
  }, [pending]);
  if (!pending) return null;
  const t = texts[lang];
  return (
    <div style={layer} data-testid="unsaved-layer" {...dismiss}>
      <div
        ref={dialog}
        role="dialog"
        aria-modal="true"
        aria-labelledby="close-unsaved-title"
        tabIndex={-1}
        style={box}
        data-testid="unsaved-dialog"
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.preventDefault();
            question.answer('cancel');
            return;
          }
          if (e.key !== 'Enter') return;
          // Enter answers with the focused button, as a click on it would; with the focus on the box
          // itself, it saves.
          e.preventDefault();
          const focused = document.activeElement;
          if (focused instanceof HTMLButtonElement && e.currentTarget.contains(focused)) focused.click();
          else question.answer('save');
        }}
      >
        <div id="close-unsaved-title" style={{ fontWeight: 'bold', marginBottom: 8 }}>{t.title}</div>
        <div style={{ lineHeight: 1.35, marginBottom: 14 }} data-testid="unsaved-text">{`${t.question}${pending.projectName}?`}</div>
        <div style={{ display: 'flex', justifyContent: 'flex-end', flexWrap: 'wrap', gap: 8 }}>
          <button type="button" ref={saveButton} onClick={() => question.answer('save')}>{t.save}</button>
          <button type="button" onClick={() => question.answer('dont_save')}>{t.dontSave}</button>
          <button type="button" onClick={() => question.answer('cancel')}>{t.cancel}</button>
        </div>
      </div>
    </div>
  );
}
