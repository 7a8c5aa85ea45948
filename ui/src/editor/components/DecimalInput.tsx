import type { ClipboardEvent, FocusEvent, KeyboardEvent } from 'react';
import { parseTypedNumber } from '../../core/lenientNumber';
import { steppedNumber } from '../numberStep';

export interface DecimalInputProps {
  text: string;
  /** Every change of the text as typed, pasted or cut. */
  onText: (text: string) => void;
  /** An arrow key stepped the value: the new text, to take at once. */
  onStep: (text: string) => void;
  min?: number;
  max?: number;
  step?: number | 'any';
  label?: string;
  title?: string;
  disabled?: boolean;
  className?: string;
  testId?: string;
  onKeyDown?: (e: KeyboardEvent<HTMLInputElement>) => void;
  onPasteOrCut?: (e: ClipboardEvent<HTMLInputElement>) => void;
  onBlur?: (e: FocusEvent<HTMLInputElement>) => void;
}

/**
 * A number typed as text, so that "1,5" reads as one and a half whatever the browser's locale (a
 * number input drops the comma); it announces itself as a spin button and steps with the arrow keys.
 */
export function DecimalInput({
  text, onText, onStep, min, max, step, label, title, disabled = false, className = 'editor-number', testId, onKeyDown, onPasteOrCut, onBlur,
}: DecimalInputProps) {
  const now = parseTypedNumber(text);
  return (
    <input
      type="text"
      inputMode="decimal"
      role="spinbutton"
      autoComplete="off"
      spellCheck={false}
      className={className}
      value={text}
      aria-valuenow={Number.isFinite(now) ? now : undefined}
      aria-valuemin={min}
      aria-valuemax={max}
      aria-label={label}
      title={title}
      disabled={disabled}
      readOnly={disabled}
      tabIndex={disabled ? -1 : undefined}
      data-testid={testId}
      onKeyDown={(e) => {
        if ((e.key === 'ArrowUp' || e.key === 'ArrowDown') && !disabled && !e.altKey && !e.ctrlKey && !e.metaKey) {
          e.preventDefault();
          onStep(String(steppedNumber(e.currentTarget.value, { min, max, step }, e.key === 'ArrowUp' ? 1 : -1)));
          return;
        }
        onKeyDown?.(e);
      }}
      onPaste={onPasteOrCut}
      onCut={onPasteOrCut}
      onChange={(e) => onText(e.target.value)}
      onBlur={onBlur}
    />
  );
}
