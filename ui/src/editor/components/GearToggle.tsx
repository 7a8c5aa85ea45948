export interface GearToggleProps {
  pressed: boolean;
  text: string;
  onToggle: () => void;
  disabled?: boolean;
  testId?: string;
}

/** A toggle button of the gear data form: it applies at once. */
export function GearToggle({ pressed, text, onToggle, disabled = false, testId }: GearToggleProps) {
  return (
    <button type="button" className="editor-toggle" aria-pressed={pressed} disabled={disabled} data-testid={testId} onClick={onToggle}>
      {text}
    </button>
  );
}
