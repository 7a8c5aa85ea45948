import type { Language } from '../../core/textDictionary';
import { textDictionary } from '../../core/textDictionary';
import type { Stage } from '../../core/train';
import { maxChainPlanets } from '../../core/trainLimits';
import { cappedPlanetCopies, planetSetsThatFit } from '../corrections';
import { maxToothCount, minToothCount } from '../toothCount';
import { useEditorServices } from './editorContext';
import { NumberField } from './NumberField';

export interface StageBlockProps {
  stage: Stage;
  lang: Language;
  canRemove: boolean;
  folded: boolean;
  onToggleFold: () => void;
}

/** One stage of the basic parameters: sun, planets, ring and planet sets. */
export function StageBlock({ stage, lang, canRemove, folded, onToggleFold }: StageBlockProps) {
  const { store } = useEditorServices();
  const words = textDictionary[lang];
  const id = stage.id;
  const many = stage.planetsZ.length > 1;
  const removeTitle = (member: string) => `${words.remove} ${member}`;
  const teeth = (label: string, testId: string, value: number, commit: (text: string) => void) => (
    <NumberField value={String(value)} min={minToothCount} max={maxToothCount} step={1} label={label}
      title={`${minToothCount}–${maxToothCount}`} testId={testId} onCommit={commit} />
  );

  return (
    <div className="editor-stage" data-testid={`stage-${id}`}>
      <div className="editor-stage-head" style={folded ? { marginBottom: 0 } : undefined}>
        <button type="button" className="win-data-stage-title-btn" aria-expanded={!folded} onClick={onToggleFold}>
          <span aria-hidden="true">{folded ? '▸' : '▾'} </span>{words.planetary} {id}
        </button>
        {canRemove && (
          <button type="button" aria-label={removeTitle(`${words.planetary} ${id}`)} data-testid={`remove-stage-${id}`} onClick={() => store.dispatch({ type: 'removeStage', stageId: id })}>
            {words.remove}
          </button>
        )}
      </div>
      {!folded && (
        <>
          {stage.solarZ !== null ? (
            <div className="editor-row editor-row-remove">
              <span>{words.solar}</span>
              <button type="button" className="editor-x" title={removeTitle(words.solar)} aria-label={removeTitle(words.solar)} data-testid={`remove-sun-${id}`}
                onClick={() => store.dispatch({ type: 'removeSun', stageId: id })}>×</button>
              {teeth(`${words.planetary} ${id} ${words.solar}`, `sun-${id}`, stage.solarZ, (text) =>
                store.dispatch({ type: 'setSunTeeth', stageId: id, text }))}
            </div>
          ) : (
            <div className="editor-row editor-row-add">
              <span>{words.solar}</span>
              <button type="button" data-testid={`restore-sun-${id}`} onClick={() => store.dispatch({ type: 'restoreSun', stageId: id })}>
                {words.addSolar}
              </button>
            </div>
          )}
          {stage.planetsZ.map((z, index) => {
            const label = many ? `${words.planet} ${index + 1}` : words.planet;
            return (
              <div key={index} className={many ? 'editor-row editor-row-remove' : 'editor-row'}>
                <span>{label}</span>
                {many && (
                  <button type="button" className="editor-x" title={removeTitle(words.planet)} aria-label={removeTitle(words.planet)} data-testid={`remove-planet-${id}-${index + 1}`}
                    onClick={() => store.dispatch({ type: 'removePlanet', stageId: id, index })}>×</button>
                )}
                {teeth(`${words.planetary} ${id} ${label}`, `planet-${id}-${index + 1}`, z, (text) =>
                  store.dispatch({ type: 'setPlanetTeeth', stageId: id, index, text }))}
              </div>
            );
          })}
          <div className="editor-add-planet">
            <button type="button" data-testid={`add-planet-${id}`} disabled={stage.planetsZ.length >= maxChainPlanets} onClick={() => store.dispatch({ type: 'addPlanetToStage', stageId: id })}>
              {words.addPlanet}
            </button>
          </div>
          {stage.annulusZ !== null ? (
            <div className="editor-row editor-row-remove">
              <span>{words.annulus}</span>
              <button type="button" className="editor-x" title={removeTitle(words.annulus)} aria-label={removeTitle(words.annulus)} data-testid={`remove-ring-${id}`}
                onClick={() => store.dispatch({ type: 'removeRing', stageId: id })}>×</button>
              {teeth(`${words.planetary} ${id} ${words.annulus}`, `ring-${id}`, stage.annulusZ, (text) =>
                store.dispatch({ type: 'setRingTeeth', stageId: id, text }))}
            </div>
          ) : (
            <div className="editor-row editor-row-add">
              <span>{words.annulus}</span>
              <button type="button" data-testid={`restore-ring-${id}`} onClick={() => store.dispatch({ type: 'restoreRing', stageId: id })}>
                {words.addAnnulus}
              </button>
            </div>
          )}
          <div className="editor-row editor-copies">
            <span>{words.planetCopies}</span>
            <NumberField value={String(cappedPlanetCopies(stage))} min={1} max={planetSetsThatFit(stage)} step={1}
              label={`${words.planetary} ${id} ${words.planetCopies}`} testId={`copies-${id}`}
              onCommit={(text) => store.dispatch({ type: 'setPlanetCopies', stageId: id, text })} />
          </div>
        </>
      )}
    </div>
  );
}
