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

/** Writes each floater's place under its button into `--float-left` and `--float-top`, which the style sheet uses. */
export function placeToolbarFloaters(bar: HTMLElement): void {
  const own = bar.getBoundingClientRect();
  const within = { left: Math.max(0, own.left), right: Math.min(document.documentElement.clientWidth, Math.max(own.right, own.left)) };
  for (const tip of bar.querySelectorAll<HTMLElement>('.tb-tip')) {
    const button = tip.parentElement?.getBoundingClientRect();
    if (!button) continue;
    tip.style.setProperty('--float-left', `${floaterLeft(button, tip.offsetWidth, within)}px`);
    tip.style.setProperty('--float-top', `${Math.round(button.bottom + 7)}px`);
  }
  for (const list of bar.querySelectorAll<HTMLElement>('.tb-dropdown')) {
    const button = list.parentElement?.querySelector('.tb-btn')?.getBoundingClientRect();
    if (!button) continue;
    list.style.setProperty('--float-left', `${floaterLeft(button, list.offsetWidth, within, true)}px`);
    list.style.setProperty('--float-top', `${Math.round(button.bottom + 6)}px`);
  }
}
