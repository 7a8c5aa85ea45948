import type { ClipboardEvent, CSSProperties, FocusEvent, KeyboardEvent, Ref } from 'react';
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
  /** The field's own look, where a page styles its fields itself. */
  style?: CSSProperties;
  id?: string;
  /** The text box itself, for a page that focuses it. */
  inputRef?: Ref<HTMLInputElement>;
}

/**
 * A number typed as text, so that "1,5" reads as one and a half whatever the browser's locale (a
 * number input drops the comma). It announces itself as a spin button and steps with the arrow keys
 * and with two small buttons of its own, always shown, in place of the number input's.
 */
export function DecimalInput({
  text, onText, onStep, min, max, step, label, title, disabled = false, className = 'editor-number', testId, onKeyDown, onPasteOrCut, onBlur, style, id, inputRef,
}: DecimalInputProps) {
  const now = parseTypedNumber(text);
  const step1 = (current: string, direction: 1 | -1) => onStep(String(steppedNumber(current, { min, max, step }, direction)));
  // The buttons keep the focus in the field (no blur, so no commit of the typed text before the step).
  const spinButton = (direction: 1 | -1) => (
    <button type="button" tabIndex={-1} disabled={disabled} data-testid={testId && `${testId}-${direction > 0 ? 'up' : 'down'}`}
      onMouseDown={(e) => e.preventDefault()} onClick={() => step1(text, direction)}>
      {direction > 0 ? '▴' : '▾'}
    </button>
  );
  return (
    <span className={`editor-spin ${className}`}>
    <input
      ref={inputRef}
      id={id}
      type="text"
      inputMode="decimal"
      role="spinbutton"
      autoComplete="off"
      spellCheck={false}
      className="editor-spin-input"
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
      style={style}
      onKeyDown={(e) => {
        if ((e.key === 'ArrowUp' || e.key === 'ArrowDown') && !disabled && !e.altKey && !e.ctrlKey && !e.metaKey) {
          e.preventDefault();
          step1(e.currentTarget.value, e.key === 'ArrowUp' ? 1 : -1);
          return;
        }
        onKeyDown?.(e);
      }}
      onPaste={onPasteOrCut}
      onCut={onPasteOrCut}
      onChange={(e) => onText(e.target.value)}
      onBlur={onBlur}
    />
    <span className="editor-spin-buttons" aria-hidden="true">
      {spinButton(1)}
      {spinButton(-1)}
    </span>
    </span>
  );
}
