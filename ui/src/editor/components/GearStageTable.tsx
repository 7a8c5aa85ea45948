import { Fragment } from 'react';
import { textDictionary, type Language } from '../../core/textDictionary';
import type { EditorState } from '../editorState';
import { formTexts, lengthLabel, sizeLabel } from '../formTexts';
import { fieldHints, gearFormCopies, shownText, stageTextKey, type GearFormState, type GearNumberKey } from '../gearForm';
import { useEditorServices } from './editorContext';
import { GearNumberInput } from './GearNumberInput';
import { GearToggle } from './GearToggle';

export interface GearStageTableProps {
  form: GearFormState;
  editor: EditorState;
  lang: Language;
  testPrefix: string;
}

/** One column of gear data per stage, while the stages keep their own data. */
export function GearStageTable({ form, editor, lang, testPrefix }: GearStageTableProps) {
  const { gearForm } = useEditorServices();
  const words = textDictionary[lang];
  const t = formTexts[lang];
  const unit = editor.preferences.dimensionUnit;
  const copies = gearFormCopies(form, editor);
  const stages = editor.stages;
  const lastId = stages[stages.length - 1]?.id;
  const profileOf = (id: number) => copies.perStage.get(id) ?? copies.shared;
  const numberRow = (key: GearNumberKey, label: string) => (
    <Fragment key={key}>
      <span>{label}</span>
      {stages.map((s) => {
        const p = profileOf(s.id);
        const textKey = stageTextKey(s.id, key);
        const disabled = key === 'stageSpacing' && (stages.length <= 1 || s.id === lastId);
        return (
          <GearNumberInput key={s.id} text={shownText(form, textKey, key, p, editor)} hints={fieldHints(key, p, editor, s.id)}
            disabled={disabled} label={`${label} ${words.planetary} ${s.id}`} testId={`${testPrefix}-${s.id}-${key}`}
            onText={(text) => gearForm.typeStage(s.id, key, text)} onLeave={() => gearForm.leave(textKey)} />
        );
      })}
    </Fragment>
  );
  const toggleRow = (which: 'toothProfile' | 'undercut', label: string) => (
    <Fragment key={which}>
      <span>{label}</span>
      {stages.map((s) => {
        const p = profileOf(s.id);
        const pressed = which === 'toothProfile' ? p.toothProfile === 'lowered' : p.undercut;
        const text = which === 'toothProfile' ? (pressed ? t.stub : t.fullDepth) : pressed ? t.enabled : t.disabled;
        return <GearToggle key={s.id} pressed={pressed} text={text} testId={`${testPrefix}-${s.id}-${which}`}
          onToggle={() => gearForm.toggle(which, s.id)} />;
      })}
    </Fragment>
  );
  return (
    <form className="editor-gear-form" noValidate onInvalid={(e) => e.preventDefault()}
      onSubmit={(e) => { e.preventDefault(); gearForm.apply(); }}>
      <div className="editor-gear-table-scroll">
        <div className="editor-gear-table" style={{ gridTemplateColumns: `minmax(220px, 1fr) repeat(${stages.length}, 5.625rem)` }}>
          <span />
          {stages.map((s) => <span key={s.id} className="editor-gear-table-head">{words.planetary} {s.id}</span>)}
          {numberRow('pressureAngleDeg', words.pressureAngle)}
          {numberRow('helixAngleDeg', words.helixAngle)}
          {numberRow('moduleMm', sizeLabel(editor.preferences.gearPitchStandard, unit, lang))}
          {numberRow('gearWidth', lengthLabel(words.gearWidth, unit, lang))}
          {numberRow('ringThickness', lengthLabel(words.ringThickness, unit, lang))}
          {numberRow('stageSpacing', lengthLabel(words.stageSpacing, unit, lang))}
          <span className="editor-backlash-label">
            {lengthLabel(words.backlash, unit, lang)}
            <label className="editor-small">
              <input type="checkbox" checked={copies.shared.backlashPlanetsOnly} data-testid={`${testPrefix}-planetsOnly`}
                onChange={(e) => gearForm.setPlanetsOnly(e.target.checked)} /> {t.planetsOnly}
            </label>
          </span>
          {stages.map((s) => {
            const p = profileOf(s.id);
            const textKey = stageTextKey(s.id, 'backlash');
            return <GearNumberInput key={s.id} text={shownText(form, textKey, 'backlash', p, editor)} hints={fieldHints('backlash', p, editor, s.id)}
              label={`${words.backlash} ${words.planetary} ${s.id}`} testId={`${testPrefix}-${s.id}-backlash`}
              onText={(text) => gearForm.typeStage(s.id, 'backlash', text)} onLeave={() => gearForm.leave(textKey)} />;
          })}
          {toggleRow('toothProfile', t.teethDepth)}
          {toggleRow('undercut', t.undercutting)}
        </div>
      </div>
      <div className="editor-row editor-same-row">
        <span>{t.sameData}</span>
        <GearToggle pressed={false} text={t.disabled} disabled={stages.length <= 1} testId={`${testPrefix}-sameData`}
          onToggle={() => gearForm.setSameForAll(true)} />
      </div>
      <div className="editor-form-buttons">
        <button type="submit" data-testid={`${testPrefix}-apply`}>{t.apply}</button>
        <button type="button" data-testid={`${testPrefix}-reset`} onClick={() => gearForm.reset()}>{t.reset}</button>
      </div>
    </form>
  );
}
