import type { FieldHints } from '../gearForm';
import { DecimalInput } from './DecimalInput';

export interface GearNumberInputProps {
  text: string;
  hints: FieldHints;
  onText: (text: string) => void;
  onLeave: () => void;
  disabled?: boolean;
  label?: string;
  testId?: string;
}

/** A gear data number: every change of its text goes to the form's copies at once. */
export function GearNumberInput({ text, hints, onText, onLeave, disabled = false, label, testId }: GearNumberInputProps) {
  return (
    <DecimalInput text={text} min={hints.min} max={hints.max} step={hints.step} disabled={disabled} label={label} testId={testId}
      onText={onText} onStep={onText} onBlur={onLeave} />
  );
}
