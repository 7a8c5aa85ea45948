import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useEditorServices } from './editorContext';

export interface NumberFieldProps {
  /** The committed value as text. */
  value: string;
  onCommit: (text: string) => void;
  min?: number;
  max?: number;
  step?: number | 'any';
  label?: string;
  title?: string;
  testId?: string;
}

/** A number input whose typed text commits 500 ms after the last key or when it is left. */
export function NumberField({ value, onCommit, min, max, step, label, title, testId }: NumberFieldProps) {
  const { store } = useEditorServices();
  const commitRef = useRef(onCommit);
  commitRef.current = onCommit;
  const [typed, setTyped] = useState<string | null>(null);
  const field = useMemo(
    () =>
      store.createNumberField((text) => {
        setTyped(null);
        commitRef.current(text);
      }),
    [store],
  );
  useEffect(() => () => field.dispose(), [field]);

  return (
    <input
      type="number"
      className="editor-number"
      value={typed ?? value}
      min={min}
      max={max}
      step={step}
      aria-label={label}
      title={title}
      data-testid={testId}
      onKeyDown={(e: KeyboardEvent<HTMLInputElement>) =>
        field.keyDown({ key: e.key, ctrlKey: e.ctrlKey, metaKey: e.metaKey, altKey: e.altKey })
      }
      onPaste={() => field.pasteOrCut()}
      onCut={() => field.pasteOrCut()}
      onChange={(e) => {
        field.change(e.target.value);
        setTyped(field.pendingText());
      }}
      onBlur={() => {
        field.blur();
        setTyped(null);
      }}
    />
  );
}
