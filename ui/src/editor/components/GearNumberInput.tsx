import type { CSSProperties } from 'react';
import type { FieldHints } from '../gearForm';

export interface GearNumberInputProps {
  text: string;
  hints: FieldHints;
  onText: (text: string) => void;
  onLeave: () => void;
  disabled?: boolean;
  label?: string;
  testId?: string;
  style?: CSSProperties;
}

/** A gear data number: every change of its text goes to the form's copies at once. */
export function GearNumberInput({ text, hints, onText, onLeave, disabled = false, label, testId, style }: GearNumberInputProps) {
  return (
    <input
      type="number"
      className="editor-number"
      value={text}
      min={hints.min}
      max={hints.max}
      step={hints.step}
      disabled={disabled}
      readOnly={disabled}
      tabIndex={disabled ? -1 : undefined}
      aria-label={label}
      data-testid={testId}
      style={style}
      onChange={(e) => onText(e.target.value)}
      onBlur={onLeave}
    />
  );
}
