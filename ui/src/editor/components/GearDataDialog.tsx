import { textDictionary } from '../../core/textDictionary';
import { formTexts } from '../formTexts';
import { useEditorSelector, useEditorServices, useGearFormState } from './editorContext';
import { useRef } from 'react';
import { GearDataForm } from './GearDataForm';
import { useModalFocus } from './useModalFocus';

/** The editor's own modal gear data dialog; a click on the darkened page around it closes it. */
export function GearDataDialog() {
  const { gearForm } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const open = useGearFormState().dialogOpen;
  const box = useRef<HTMLDivElement>(null);
  useModalFocus(box, open);
  if (!open) return null;
  return (
    <div className="editor-dialog-layer" data-testid="gear-dialog-layer" onClick={(e) => {
      if (e.target === e.currentTarget) gearForm.setDialogOpen(false);
    }}>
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
