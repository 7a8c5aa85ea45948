// The compact toolbar scrolls sideways, and a scrolling box clips whatever hangs out of it: the
// tooltips (in every layout) and the compact add-planet drop-down are placed by the window instead
// (position: fixed), under their button as it stands after any scrolling. They keep within the
// toolbar's own span: past its left end the window's edge cuts them, or in compact layout the
// closed input drawer's strip covers them.

export interface Span {
  left: number;
  right: number;
}

/** The left edge of a floater `width` wide, centred under (or, `alignLeft`, starting at) its anchor, kept inside `within`. */
export function floaterLeft(anchor: { left: number; width: number }, width: number, within: Span, alignLeft = false): number {
  const wanted = alignLeft ? anchor.left : anchor.left + anchor.width / 2 - width / 2;
  return Math.round(Math.max(within.left, Math.min(wanted, within.right - width)));
}

interface FloaterPlace {
  floater: HTMLElement;
  left: number;
  top: number;
}

/** Writes each floater's place under its button into `--float-left` and `--float-top`, which the style sheet uses. */
export function placeToolbarFloaters(bar: HTMLElement): void {
  // Every place is measured before any is written: a write between two reads would lay the whole
  // page out again for each floater. The floaters stand out of the flow, so no write moves a button.
  const own = bar.getBoundingClientRect();
  const within = { left: Math.max(0, own.left), right: Math.min(document.documentElement.clientWidth, Math.max(own.right, own.left)) };
  const places: FloaterPlace[] = [];
  for (const tip of bar.querySelectorAll<HTMLElement>('.tb-tip')) {
    const button = tip.parentElement?.getBoundingClientRect();
    if (!button) continue;
    places.push({ floater: tip, left: floaterLeft(button, tip.offsetWidth, within), top: Math.round(button.bottom + 7) });
  }
  for (const list of bar.querySelectorAll<HTMLElement>('.tb-dropdown')) {
    const button = list.parentElement?.querySelector('.tb-btn')?.getBoundingClientRect();
    if (!button) continue;
    places.push({ floater: list, left: floaterLeft(button, list.offsetWidth, within, true), top: Math.round(button.bottom + 6) });
  }
  for (const { floater, left, top } of places) {
    floater.style.setProperty('--float-left', `${left}px`);
    floater.style.setProperty('--float-top', `${top}px`);
  }
}
