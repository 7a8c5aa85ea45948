import { useState } from 'react';
import { textDictionary, type Language } from '../../core/textDictionary';
import { sliderFromTimeScale, timeScaleFieldHints, timeScaleSliderRange } from '../timeScale';
import { useEditorServices } from './editorContext';

export interface TimeScaleControlProps {
  timeScale: number;
  lang: Language;
}

/** The animation's time scale: a slider and a number box. */
export function TimeScaleControl({ timeScale, lang }: TimeScaleControlProps) {
  const { store } = useEditorServices();
  const [typed, setTyped] = useState<string | null>(null);
  const hints = timeScaleFieldHints(timeScale);
  return (
    <div className="editor-time-scale">
      <div className="editor-time-scale-label">{textDictionary[lang].timeScaleLabel}</div>
      <div className="editor-time-scale-row">
        <input type="range" min={timeScaleSliderRange.min} max={timeScaleSliderRange.max} step={1} value={sliderFromTimeScale(timeScale)}
          aria-label={textDictionary[lang].timeScaleLabel} data-testid="time-scale-slider"
          onChange={(e) => store.dispatch({ type: 'setTimeScaleFromSlider', position: Number(e.target.value) })} />
        <input type="number" className="time-scale-number-input" min={hints.min} step={hints.step} max={hints.max}
          value={typed ?? String(timeScale)} data-testid="time-scale-number"
          onChange={(e) => {
            setTyped(e.target.value);
            store.dispatch({ type: 'typeTimeScale', text: e.target.value });
          }}
          onBlur={() => setTyped(null)} />
      </div>
    </div>
  );
}
