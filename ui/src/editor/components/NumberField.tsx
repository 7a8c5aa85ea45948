import { useEffect, useMemo, useRef, useSyncExternalStore, type KeyboardEvent } from 'react';
import { useEditorServices } from './editorContext';
import { DecimalInput } from './DecimalInput';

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

/**
 * A number field whose typed text commits 500 ms after the last key or when it is left. While it is
 * typed in it shows the text typed; the committed (clamped) value shows on leaving it or on Enter.
 */
export function NumberField({ value, onCommit, min, max, step, label, title, testId }: NumberFieldProps) {
  const { store } = useEditorServices();
  const commitRef = useRef(onCommit);
  commitRef.current = onCommit;
  const field = useMemo(() => store.createNumberField((text) => commitRef.current(text)), [store]);
  useEffect(() => () => field.dispose(), [field]);
  // The field's own text, which undo, redo and a new project also drop while it keeps the focus.
  const shown = useSyncExternalStore(field.subscribe, field.shownText);
  const change = (text: string) => field.change(text);
  const leave = () => field.blur();

  return (
    <DecimalInput
      text={shown ?? value}
      min={min}
      max={max}
      step={step}
      label={label}
      title={title}
      testId={testId}
      onKeyDown={(e: KeyboardEvent<HTMLInputElement>) => {
        if (e.key === 'Enter') {
          leave();
          return;
        }
        field.keyDown({ key: e.key, ctrlKey: e.ctrlKey, metaKey: e.metaKey, altKey: e.altKey });
      }}
      onPasteOrCut={() => field.pasteOrCut()}
      onText={change}
      onStep={change}
      onBlur={leave}
    />
  );
}
