// The limits of a tooth count, shared by the stage form and the project file reader.

export const minToothCount = 6;
/**
 * Counts above this make the 3D view and the STL export build meshes of hundreds of thousands of
 * faces per gear and stall the page; a 400-tooth ring is already far beyond any real stage.
 */
export const maxToothCount = 400;

/** A typed count is kept as typed (not rounded) but held within the two limits; anything else is 6. */
export function clampToothCount(value: number): number {
  if (!Number.isFinite(value) || value < minToothCount) return minToothCount;
  return Math.min(value, maxToothCount);
}

/** The number in a field's text: trimmed, a decimal comma accepted; NaN when there is none. */
export function parseTypedNumber(text: string): number {
  const trimmed = text.trim().replace(',', '.');
  if (trimmed === '') return Number.NaN;
  return Number(trimmed);
}
