import { useEffect, useRef } from 'react';
import { textDictionary } from '../../core/textDictionary';
import { formTexts } from '../formTexts';
import { useEditorSelector, useEditorServices, useGearFormState } from './editorContext';
import { GearDataForm } from './GearDataForm';
import { useLayerDismiss } from './useLayerDismiss';
import { useModalFocus } from './useModalFocus';

/** The editor's own modal gear data dialog; Escape and a click on the darkened page around it close it. */
export function GearDataDialog() {
  const { gearForm } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const open = useGearFormState().dialogOpen;
  const box = useRef<HTMLDivElement>(null);
  useModalFocus(box, open);
  const layer = useLayerDismiss(() => gearForm.setDialogOpen(false));
  useEffect(() => {
    if (!open) return;
    // On the window, so that Escape closes it wherever the focus is (the opening button keeps it);
    // a key another dialog already answered is left alone.
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      e.preventDefault();
      gearForm.setDialogOpen(false);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, gearForm]);
  if (!open) return null;
  return (
    <div className="editor-dialog-layer" data-testid="gear-dialog-layer" {...layer}>
      <div ref={box} tabIndex={-1} className="editor-dialog" role="dialog" aria-modal="true" aria-label={textDictionary[lang].gearProfile} data-testid="gear-dialog">
        <div className="editor-dialog-head">
          <h2>{textDictionary[lang].gearProfile}</h2>
          <button type="button" data-testid="gear-dialog-close" onClick={() => gearForm.setDialogOpen(false)}>{formTexts[lang].close}</button>
        </div>
        <GearDataForm testPrefix="gear-dialog" />
      </div>
    </div>
  );
}
