import { useRef } from 'react';
import type { VariableOption } from '../../core/memberLabels';
import { fillText, textDictionary, type Language } from '../../core/textDictionary';
import type { Coupling, VariableId } from '../../core/train';
import { useEditorServices } from './editorContext';
import { selectWidth } from '../selectWidth';
import { MemberSelect } from './MemberSelect';
import { useContentWidth } from './useContentWidth';

export interface CouplingSectionProps {
  couplings: readonly Coupling[];
  options: readonly VariableOption[];
  lang: Language;
}

/** One row per coupling; an empty list shows one blank row whose first choice creates the coupling. */
export function CouplingSection({ couplings, options, lang }: CouplingSectionProps) {
  const { store } = useEditorServices();
  const words = textDictionary[lang];
  const rows: readonly Coupling[] = couplings.length > 0 ? couplings : [{}];
  const only = (id: VariableId | undefined) => new Set(id === undefined ? [] : [id]);
  const box = useRef<HTMLDivElement>(null);
  const measured = useContentWidth(box);
  const style = measured === null ? undefined : { width: selectWidth(measured, couplings.length > 0), flex: 'none' as const };
  return (
    <div className="editor-couplings" ref={box}>
      {rows.map((c, index) => (
        <div key={index} className="editor-pair-row" data-testid={`coupling-row-${index + 1}`}>
          <MemberSelect value={c.a} options={options} placeholder={words.selectA} disabled={only(c.b)}
            label={fillText(words.couplingEndName, { n: index + 1, end: 'A' })} testId={`coupling-a-${index + 1}`} style={style}
            onChoose={(member) => store.dispatch({ type: 'setCouplingEnd', index, end: 'a', member })} />
          <MemberSelect value={c.b} options={options} placeholder={words.selectB} disabled={only(c.a)}
            label={fillText(words.couplingEndName, { n: index + 1, end: 'B' })} testId={`coupling-b-${index + 1}`} style={style}
            onChoose={(member) => store.dispatch({ type: 'setCouplingEnd', index, end: 'b', member })} />
          {couplings.length > 0 && (
            <button type="button" className="editor-x" title={words.remove}
              aria-label={`${words.remove} ${fillText(words.couplingRowName, { n: index + 1 })}`} data-testid={`remove-coupling-${index + 1}`}
              onClick={() => store.dispatch({ type: 'removeCoupling', index })}>×</button>
          )}
        </div>
      ))}
    </div>
  );
}
