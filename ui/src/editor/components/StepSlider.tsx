import { useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { positionAfterKey, positionAtPointer, positionShare, type StepRange } from './stepSlider';

export interface StepSliderProps {
  range: StepRange;
  position: number;
  onPosition: (position: number) => void;
  label: string;
  /** What assistive technology reads: the value the position stands for, with its own bounds. */
  value: { now: number; min: number; max: number; text: string };
  testId?: string;
}

/**
 * A slider that speaks the value its position stands for. A native range input cannot: browsers read
 * its position and ignore the value text given to it.
 */
export function StepSlider({ range, position, onPosition, label, value, testId }: StepSliderProps) {
  const track = useRef<HTMLDivElement>(null);
  const dragging = useRef<number | null>(null);
  const move = (next: number) => {
    if (next !== position) onPosition(next);
  };
  const at = (e: PointerEvent<HTMLDivElement>) => {
    const rect = (track.current ?? e.currentTarget).getBoundingClientRect();
    move(positionAtPointer(e.clientX, rect.left, rect.width, range));
  };
  const end = (e: PointerEvent<HTMLDivElement>) => {
    if (dragging.current !== e.pointerId) return;
    dragging.current = null;
    if (e.currentTarget.hasPointerCapture(e.pointerId)) e.currentTarget.releasePointerCapture(e.pointerId);
  };
  const share = positionShare(position, range);
  return (
    <div className="editor-step-slider" role="slider" tabIndex={0} aria-label={label} aria-orientation="horizontal"
      aria-valuenow={value.now} aria-valuemin={value.min} aria-valuemax={value.max} aria-valuetext={value.text}
      data-testid={testId} data-position={position}
      onKeyDown={(e: KeyboardEvent<HTMLDivElement>) => {
        const next = positionAfterKey(e.key, position, range);
        if (next === null) return;
        e.preventDefault();
        move(next);
      }}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.currentTarget.focus();
        e.currentTarget.setPointerCapture(e.pointerId);
        dragging.current = e.pointerId;
        at(e);
      }}
      onPointerMove={(e) => {
        if (dragging.current === e.pointerId) at(e);
      }}
      onPointerUp={end}
      onPointerCancel={end}>
      <div className="editor-step-slider-track" ref={track}>
        <div className="editor-step-slider-fill" style={{ width: `${share * 100}%` }} />
        <div className="editor-step-slider-thumb" style={{ left: `${share * 100}%` }} />
      </div>
    </div>
  );
}
