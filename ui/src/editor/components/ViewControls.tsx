import { textDictionary } from '../../core/textDictionary';
import { useEditorSelector, useEditorServices } from './editorContext';

const labels = {
  en: { front: 'Front view', fit: 'Fit to screen', look: 'Gear appearance', metallic: 'Metallic', solid: 'Solid colors' },
  pt: { front: 'Vista frontal', fit: 'Ajustar à tela', look: 'Aparência das engrenagens', metallic: 'Metálico', solid: 'Cores sólidas' },
} as const;

/** Front view, zoom to fit, projection and look, over the scene until the page's toolbar carries them. */
export function ViewControls() {
  const { store } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  const projection = useEditorSelector((s) => s.editor.preferences.cameraProjection);
  const look = useEditorSelector((s) => s.editor.preferences.gearAppearance);
  const t = labels[lang];
  const words = textDictionary[lang];
  return (
    <div className="editor-view-controls" data-testid="view-controls">
      <button type="button" data-testid="action-front-view" onClick={() => store.dispatch({ type: 'setFrontView' })}>{t.front}</button>
      <button type="button" data-testid="action-fit" onClick={() => store.dispatch({ type: 'fitCameraToScreen' })}>{t.fit}</button>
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
