import { textDictionary } from '../../core/textDictionary';
import { useEditorSelector, useEditorServices } from './editorContext';

const labels = {
  en: { look: 'Gear appearance', metallic: 'Metallic', solid: 'Solid colors' },
  pt: { look: 'Aparência das engrenagens', metallic: 'Metálico', solid: 'Cores sólidas' },
} as const;

/** Projection and look over the scene (front view and fit are on the toolbar). */
export function ViewControls() {
  const { store } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const projection = useEditorSelector((s) => s.editor.preferences.cameraProjection);
  const look = useEditorSelector((s) => s.editor.preferences.gearAppearance);
  const t = labels[lang];
  const words = textDictionary[lang];
  return (
    <div className="editor-view-controls" data-testid="view-controls">
      <select
        data-testid="view-projection"
        aria-label={`${words.projectionOrthographic} / ${words.projectionPerspective}`}
        value={projection}
        onChange={(e) => store.dispatch({ type: 'applyPreferences', patch: { cameraProjection: e.target.value } })}
      >
        <option value="orthographic">{words.projectionOrthographic}</option>
        <option value="perspective">{words.projectionPerspective}</option>
      </select>
      <select
        data-testid="view-appearance"
        aria-label={t.look}
        title={t.look}
        value={look}
        onChange={(e) => store.dispatch({ type: 'applyPreferences', patch: { gearAppearance: e.target.value } })}
      >
        <option value="metallic">{t.metallic}</option>
        <option value="solid">{t.solid}</option>
      </select>
    </div>
  );
}
