// Names of the parts that the view can show and hide; the editor keeps its hidden set in these.

export const stagePartKey = (stageId: number): string => `stage-${stageId}`;
export const sunPartKey = (stageId: number): string => `sun-${stageId}`;
export const ringPartKey = (stageId: number): string => `ring-${stageId}`;
export const carrierPartKey = (stageId: number): string => `carrier-${stageId}`;
/** All planet sets of one chain position share a key; `position` is 1-based. */
export const planetPartKey = (stageId: number, position: number): string =>
  `planet-${stageId}-${position}`;

/** The stage number that follows a key's first hyphen; null when none does. */
export function partStageNumber(key: string): number | null {
  const m = /^[^-]*-(\d+)/.exec(key);
  return m ? Number(m[1]) : null;
}
