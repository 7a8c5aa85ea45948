import { useState } from 'react';
import { textDictionary, type Language } from '../../core/textDictionary';
import { maxTimeScale, minTimeScale, normalizeTimeScale, sliderFromTimeScale, timeScaleFieldHints, timeScaleSliderRange } from '../timeScale';
import { useEditorServices } from './editorContext';
import { DecimalInput } from './DecimalInput';
import { StepSlider } from './StepSlider';

export interface TimeScaleControlProps {
  timeScale: number;
  lang: Language;
}

/**
 * What assistive technology gets from the time-scale slider: the scale itself, between its own
 * bounds, and its text as the number box shows it; never the slider's position.
 */
export const timeScaleSliderValue = (timeScale: number) => {
  const now = normalizeTimeScale(timeScale);
  return { now, min: minTimeScale, max: maxTimeScale, text: String(now) };
};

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
        {/* The slider's positions are steps around 1; it speaks the scale they stand for. */}
        <StepSlider range={timeScaleSliderRange} position={sliderFromTimeScale(timeScale)} label={label}
          value={timeScaleSliderValue(timeScale)} testId="time-scale-slider"
          onPosition={(position) => store.dispatch({ type: 'setTimeScaleFromSlider', position })} />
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
