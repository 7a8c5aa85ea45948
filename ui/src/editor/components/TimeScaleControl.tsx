import { useState } from 'react';
import { textDictionary, type Language } from '../../core/textDictionary';
import { maxTimeScale, minTimeScale, sliderFromTimeScale, timeScaleFieldHints, timeScaleSliderRange } from '../timeScale';
import { useEditorServices } from './editorContext';
import { DecimalInput } from './DecimalInput';

export interface TimeScaleControlProps {
  timeScale: number;
  lang: Language;
}

/** The animation's time scale: a slider and a number box. */
export function TimeScaleControl({ timeScale, lang }: TimeScaleControlProps) {
  const { store } = useEditorServices();
  const [typed, setTyped] = useState<string | null>(null);
  const hints = timeScaleFieldHints(timeScale);
  const label = textDictionary[lang].timeScaleLabel;
  const type = (text: string) => store.dispatch({ type: 'typeTimeScale', text });
  return (
    <div className="editor-time-scale">
      <div className="editor-time-scale-label">{label}</div>
      <div className="editor-time-scale-row">
        {/* The slider's positions are steps around 1; it reports the scale they stand for. */}
        <input type="range" min={timeScaleSliderRange.min} max={timeScaleSliderRange.max} step={1} value={sliderFromTimeScale(timeScale)}
          aria-label={label} aria-valuemin={minTimeScale} aria-valuemax={maxTimeScale} aria-valuenow={timeScale}
          aria-valuetext={String(timeScale)} data-testid="time-scale-slider"
          onChange={(e) => store.dispatch({ type: 'setTimeScaleFromSlider', position: Number(e.target.value) })} />
        <DecimalInput className="time-scale-number-input" text={typed ?? String(timeScale)} min={hints.min} max={hints.max} step={hints.step}
          label={label} testId="time-scale-number"
          onText={(text) => {
            setTyped(text);
            type(text);
          }}
          onStep={(text) => {
            setTyped(null);
            type(text);
          }}
          onKeyDown={(e) => e.key === 'Enter' && setTyped(null)}
          onBlur={() => setTyped(null)} />
      </div>
    </div>
  );
}
