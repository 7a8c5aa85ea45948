import { useEditorSelector, useEditorServices } from './editorContext';

const labels = {
  en: { front: 'Front view', fit: 'Fit to screen' },
  pt: { front: 'Vista frontal', fit: 'Ajustar à tela' },
} as const;

/** Front view and zoom to fit, over the scene until the page's toolbar carries them. */
export function ViewControls() {
  const { store } = useEditorServices();
  const lang = useEditorSelector((s) => s.lang);
  return (
    <div className="editor-view-controls" data-testid="view-controls">
      <button type="button" data-testid="action-front-view" onClick={() => store.dispatch({ type: 'setFrontView' })}>{labels[lang].front}</button>
      <button type="button" data-testid="action-fit" onClick={() => store.dispatch({ type: 'fitCameraToScreen' })}>{labels[lang].fit}</button>
    </div>
  );
}
