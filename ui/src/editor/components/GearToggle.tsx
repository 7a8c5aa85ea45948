import type { CSSProperties } from 'react';

export interface GearToggleProps {
  pressed: boolean;
  text: string;
  onToggle: () => void;
  disabled?: boolean;
  testId?: string;
  style?: CSSProperties;
}

/** A toggle button of the gear data forms. */
export function GearToggle({ pressed, text, onToggle, disabled = false, testId, style }: GearToggleProps) {
  return (
    <button type="button" className="editor-toggle" aria-pressed={pressed} disabled={disabled} data-testid={testId} style={style} onClick={onToggle}>
      {text}
    </button>
  );
}
