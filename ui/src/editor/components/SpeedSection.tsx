import { formatNumber } from '../../core/formatNumber';
import type { VariableOption } from '../../core/memberLabels';
import { fillText, textDictionary, type Language } from '../../core/textDictionary';
import type { KnownSpeed } from '../../core/train';
import { useEditorServices } from './editorContext';
import { MemberSelect } from './MemberSelect';
import { NumberField } from './NumberField';

export interface SpeedSectionProps {
  speeds: readonly KnownSpeed[];
  options: readonly VariableOption[];
  decimals: number;
  lang: Language;
}

/** One row per known speed: member, rpm and, while there are two or more rows, "×". */
export function SpeedSection({ speeds, options, decimals, lang }: SpeedSectionProps) {
  const { store } = useEditorServices();
  const words = textDictionary[lang];
  return (
    <div className="editor-speeds">
      {speeds.map((speed, index) => {
        const n = { n: index + 1 };
        const taken = new Set(speeds.filter((s, i) => i !== index && s.var !== undefined).map((s) => s.var!));
        return (
          <div key={index} className={speeds.length > 1 ? 'editor-speed-row with-x' : 'editor-speed-row'} data-testid={`speed-row-${index + 1}`}>
            <MemberSelect value={speed.var} options={options} placeholder={words.selectGearArm} disabled={taken}
              label={fillText(words.speedMemberName, n)} testId={`speed-member-${index + 1}`} onChoose={(member) => store.dispatch({ type: 'setSpeedMember', index, member })} />
            <NumberField value={formatNumber(speed.value, decimals, '.')} step="any" label={fillText(words.speedValueName, n)} testId={`speed-value-${index + 1}`}
              onCommit={(text) => store.dispatch({ type: 'setSpeedValue', index, text })} />
            {speeds.length > 1 && (
              <button type="button" className="editor-x" title={words.remove} aria-label={`${words.remove} ${fillText(words.speedRowName, n)}`}
                data-testid={`remove-speed-${index + 1}`}
                onClick={() => store.dispatch({ type: 'removeSpeed', index })}>×</button>
            )}
          </div>
        );
      })}
    </div>
  );
}
