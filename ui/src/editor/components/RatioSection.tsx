import { useRef } from 'react';
import type { VariableOption } from '../../core/memberLabels';
import { fillText, textDictionary, type Language } from '../../core/textDictionary';
import type { SpeedRatio } from '../../core/train';
import { useEditorServices } from './editorContext';
import { formTexts } from '../formTexts';
import { selectWidth } from '../selectWidth';
import { MemberSelect } from './MemberSelect';
import { useContentWidth } from './useContentWidth';

export interface RatioSectionProps {
  ratios: readonly SpeedRatio[];
  options: readonly VariableOption[];
  lang: Language;
}

/** The main ratio and the extra ones, each with its input and output member. */
export function RatioSection({ ratios, options, lang }: RatioSectionProps) {
  const { store } = useEditorServices();
  const words = textDictionary[lang];
  const box = useRef<HTMLDivElement>(null);
  const measured = useContentWidth(box);
  const style = measured === null ? undefined : { width: selectWidth(measured, ratios.length > 1) };
  return (
    <div className="editor-ratios" ref={box}>
      {ratios.map((r, index) => (
        <div key={index} className="editor-ratio" data-testid={`ratio-${index + 1}`}>
          <div className="editor-ratio-heading">{formTexts[lang].ratioHeading} {index + 1}</div>
          <div className="editor-pair-row">
            <label className="editor-ratio-end" style={style}>
              <span>{words.input}</span>
              <MemberSelect value={r.entrada} options={options} placeholder={words.select} testId={`ratio-input-${index + 1}`}
                onChoose={(member) => store.dispatch({ type: 'setRatioEnd', index, end: 'entrada', member })} />
            </label>
            <label className="editor-ratio-end" style={style}>
              <span>{words.output}</span>
              <MemberSelect value={r.saida} options={options} placeholder={words.select} testId={`ratio-output-${index + 1}`}
                onChoose={(member) => store.dispatch({ type: 'setRatioEnd', index, end: 'saida', member })} />
            </label>
            {ratios.length > 1 && (
              <button type="button" className="editor-x" title={words.remove}
                aria-label={`${words.remove} ${fillText(words.ratioRowName, { n: index + 1 })}`} data-testid={`remove-ratio-${index + 1}`}
                onClick={() => store.dispatch({ type: 'removeRatio', index })}>×</button>
            )}
          </div>
        </div>
      ))}
    </div>
  );
}
