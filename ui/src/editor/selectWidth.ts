// The width of each of the two selects in a couplings or speed-ratio row.

const removeButtonWidth = 26;
const gap = 8;

/** Half of what the row leaves after its gaps and, when the rows carry one, the "×" button. */
export function selectWidth(contentWidth: number, withRemove: boolean): number {
  const reserved = withRemove ? removeButtonWidth + 2 * gap : gap;
  return Math.max(0, Math.floor((contentWidth - reserved) / 2));
}
