// A slider of whole positions between two bounds, for the keyboard and the pointer; what a position
// stands for, and what is spoken for it, belongs to the slider's owner.

export interface StepRange {
  min: number;
  max: number;
}

const hold = (p: number, { min, max }: StepRange) => Math.min(max, Math.max(min, p));

/** The position a key moves to, as a native range input moves, or null for a key it does not take. */
export function positionAfterKey(key: string, position: number, range: StepRange): number | null {
  const page = Math.max(1, Math.round((range.max - range.min) / 10));
  switch (key) {
    case 'ArrowRight':
    case 'ArrowUp':
      return hold(position + 1, range);
    case 'ArrowLeft':
    case 'ArrowDown':
      return hold(position - 1, range);
    case 'PageUp':
      return hold(position + page, range);
    case 'PageDown':
      return hold(position - page, range);
    case 'Home':
      return range.min;
    case 'End':
      return range.max;
    default:
      return null;
  }
}

/** The nearest position under a pointer at `x` on a track from `left`, `width` wide. */
export function positionAtPointer(x: number, left: number, width: number, range: StepRange): number {
  if (!(width > 0)) return range.min;
  const share = Math.min(1, Math.max(0, (x - left) / width));
  // `+ 0` turns a rounded -0 into 0.
  return Math.round(range.min + share * (range.max - range.min)) + 0;
}

/** Where a position sits along the track, 0 to 1. */
export const positionShare = (position: number, range: StepRange): number =>
  range.max === range.min ? 0 : (hold(position, range) - range.min) / (range.max - range.min);
