import { textDictionary, type Language } from '../../core/textDictionary';
import { exampleIds } from '../examples';
import { formTexts } from '../formTexts';
import { useEditorSelector, useEditorServices } from './editorContext';

export interface ActionBarProps {
  onNewProject: () => void;
  onUndo: () => void;
  onRedo: () => void;
  onLoadExample: (id: string) => void;
  onOpenGearData: () => void;
  onLanguage: (lang: Language) => void;
  /** Absent while the page cannot save or open projects. */
  onSave?: () => void;
  onOpen?: () => void;
}

/** A plain row of the editor's actions, until the page's toolbar and menu bar stand. */
export function ActionBar({ onNewProject, onUndo, onRedo, onLoadExample, onOpenGearData, onLanguage, onSave, onOpen }: ActionBarProps) {
  const { store } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const availability = useEditorSelector((s) => s.availability);
  const stageCount = useEditorSelector((s) => s.editor.stages.length);
  const t = formTexts[lang];
  const words = textDictionary[lang];
  return (
    <div className="editor-action-bar" data-testid="action-bar">
      <button type="button" data-testid="action-new" onClick={onNewProject}>{t.newProject}</button>
      {onSave && <button type="button" data-testid="action-save" onClick={onSave}>{t.save}</button>}
      {onOpen && <button type="button" data-testid="action-open" onClick={onOpen}>{t.open}</button>}
      <span className="editor-action-divider" />
      <button type="button" data-testid="action-undo" disabled={!availability.canUndo} onClick={onUndo}>{t.undo}</button>
      <button type="button" data-testid="action-redo" disabled={!availability.canRedo} onClick={onRedo}>{t.redo}</button>
      <span className="editor-action-divider" />
      <button type="button" data-testid="action-add-speed" onClick={() => store.dispatch({ type: 'addSpeed' })}>{t.addSpeed}</button>
      <button type="button" data-testid="action-add-planetary" onClick={() => store.dispatch({ type: 'addPlanetary' })}>{t.addPlanetary}</button>
      <button type="button" data-testid="action-add-coupling" disabled={stageCount <= 1} onClick={() => store.dispatch({ type: 'addCoupling' })}>{t.addCoupling}</button>
      <button type="button" data-testid="action-add-ratio" onClick={() => store.dispatch({ type: 'addSpeedRatio' })}>{t.addSpeedRatio}</button>
      <button type="button" data-testid="action-save-relations" onClick={() => store.saveRelationsSnapshot()}>{lang === 'en' ? 'Save data' : 'Salvar dados'}</button>
      <button type="button" data-testid="action-gear-data" onClick={onOpenGearData}>{t.gearDataButton}</button>
      <span className="editor-action-divider" />
      <span className="editor-examples">
        {words.examples}:
        {exampleIds.map((id, i) => (
          <button key={id} type="button" data-testid={`action-example-${i + 1}`} onClick={() => onLoadExample(id)}>
            {words[`ex${i + 1}` as 'ex1']}
          </button>
        ))}
      </span>
      <label className="editor-language">
        {t.language}{' '}
        <select value={lang} data-testid="action-language" onChange={(e) => onLanguage(e.target.value === 'en' ? 'en' : 'pt')}>
          <option value="pt">Português</option>
          <option value="en">English</option>
        </select>
      </label>
    </div>
  );
}
