import type { CSSProperties } from 'react';
import type { VariableOption } from '../../core/memberLabels';
import type { VariableId } from '../../core/train';

export interface MemberSelectProps {
  value: VariableId | undefined;
  options: readonly VariableOption[];
  placeholder: string;
  /** Members listed but not selectable. */
  disabled?: ReadonlySet<VariableId>;
  onChoose: (member: VariableId | '') => void;
  label?: string;
  testId?: string;
  style?: CSSProperties;
}

/** A member choice; the placeholder clears it. An id the list does not know is shown as it is. */
export function MemberSelect({ value, options, placeholder, disabled, onChoose, label, testId, style }: MemberSelectProps) {
  const known = value === undefined || options.some((o) => o.id === value);
  return (
    <select
      className="editor-select"
      value={value ?? ''}
      aria-label={label}
      data-testid={testId}
      style={style}
      onChange={(e) => onChoose(e.target.value)}
    >
      <option value="">{placeholder}</option>
      {!known && <option value={value}>{value}</option>}
      {options.map((o) => (
        <option key={o.id} value={o.id} disabled={disabled?.has(o.id) && o.id !== value}>
          {o.label}
        </option>
      ))}
    </select>
  );
}
