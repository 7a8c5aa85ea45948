// The limits of a tooth count, shared by the stage form and the project file reader.

export const minToothCount = 6;
/**
 * Counts above this make the 3D view and the STL export build meshes of hundreds of thousands of
 * faces per gear and stall the page; a 400-tooth ring is already far beyond any real stage.
 */
export const maxToothCount = 400;

/**
 * A count is a whole number of teeth: the nearest whole number, held within the two limits (an
 * overflowing "1e999" is as many as allowed); anything that is not a number is the minimum.
 */
export function clampToothCount(value: number): number {
  if (Number.isNaN(value)) return minToothCount;
  return Math.min(maxToothCount, Math.max(minToothCount, Math.round(value)));
}
