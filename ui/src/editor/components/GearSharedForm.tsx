import { textDictionary, type Language } from '../../core/textDictionary';
import type { EditorState } from '../editorState';
import { formTexts, lengthLabel, sizeLabel } from '../formTexts';
import { fieldHints, gearFormCopies, shownText, type GearFormState, type GearNumberKey } from '../gearForm';
import { useEditorServices } from './editorContext';
import { GearNumberInput } from './GearNumberInput';
import { GearToggle } from './GearToggle';

export interface GearSharedFormProps {
  form: GearFormState;
  editor: EditorState;
  lang: Language;
  testPrefix: string;
}

/** One column of fields for the gear data shared by every stage. */
export function GearSharedForm({ form, editor, lang, testPrefix }: GearSharedFormProps) {
  const { gearForm } = useEditorServices();
  const words = textDictionary[lang];
  const t = formTexts[lang];
  const unit = editor.preferences.dimensionUnit;
  const p = gearFormCopies(form, editor).shared;
  const oneStage = editor.stages.length <= 1;
  const row = (key: GearNumberKey, label: string, disabled = false) => (
    <div className="editor-row" key={key}>
      <span>{label}</span>
      <GearNumberInput text={shownText(form, key, key, p, editor)} hints={fieldHints(key, p, editor)} disabled={disabled}
        label={label} testId={`${testPrefix}-${key}`} onText={(text) => gearForm.typeShared(key, text)} onLeave={() => gearForm.leave(key)} />
    </div>
  );
  return (
    <form className="editor-gear-form" noValidate onInvalid={(e) => e.preventDefault()}
      onSubmit={(e) => { e.preventDefault(); gearForm.apply(); }}>
      {row('pressureAngleDeg', words.pressureAngle)}
      {row('helixAngleDeg', words.helixAngle)}
      {row('moduleMm', sizeLabel(editor.preferences.gearPitchStandard, unit, lang))}
      {row('gearWidth', lengthLabel(words.gearWidth, unit, lang))}
      {row('ringThickness', lengthLabel(words.ringThickness, unit, lang))}
      {row('stageSpacing', lengthLabel(words.stageSpacing, unit, lang), oneStage)}
      <div className="editor-row">
        <span className="editor-backlash-label">
          {lengthLabel(words.backlash, unit, lang)}
          <label className="editor-small">
            <input type="checkbox" checked={p.backlashPlanetsOnly} data-testid={`${testPrefix}-planetsOnly`}
              onChange={(e) => gearForm.setPlanetsOnly(e.target.checked)} /> {t.planetsOnly}
          </label>
        </span>
        <GearNumberInput text={shownText(form, 'backlash', 'backlash', p, editor)} hints={fieldHints('backlash', p, editor)}
          label={words.backlash} testId={`${testPrefix}-backlash`}
          onText={(text) => gearForm.typeShared('backlash', text)} onLeave={() => gearForm.leave('backlash')} />
      </div>
      <div className="editor-row">
        <span>{t.teethDepth}</span>
        <GearToggle pressed={p.toothProfile === 'lowered'} text={p.toothProfile === 'lowered' ? t.stub : t.fullDepth}
          testId={`${testPrefix}-toothProfile`} onToggle={() => gearForm.toggle('toothProfile')} />
      </div>
      <div className="editor-row">
        <span>{t.undercutting}</span>
        <GearToggle pressed={p.undercut} text={p.undercut ? t.enabled : t.disabled} testId={`${testPrefix}-undercut`}
          onToggle={() => gearForm.toggle('undercut')} />
      </div>
      <div className="editor-row">
        <span>{t.sameData}</span>
        <GearToggle pressed text={t.enabled} disabled={oneStage} testId={`${testPrefix}-sameData`}
          onToggle={() => gearForm.setSameForAll(false)} />
      </div>
      <div className="editor-form-buttons">
        <button type="submit" data-testid={`${testPrefix}-apply`}>{t.apply}</button>
        <button type="button" data-testid={`${testPrefix}-reset`} onClick={() => gearForm.reset()}>{t.reset}</button>
      </div>
    </form>
  );
}
