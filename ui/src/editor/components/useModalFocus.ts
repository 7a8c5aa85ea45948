import { useEffect, type RefObject } from 'react';

const focusable = 'button:not([disabled]), [href], input:not([disabled]):not([type=hidden]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/**
 * Keeps the keyboard focus inside a modal dialog while it is open: Tab and Shift+Tab go round its
 * own controls, and focus that lands outside (a click behind the layer, a script) is brought back.
 */
export function useModalFocus(container: RefObject<HTMLElement>, open: boolean): void {
  useEffect(() => {
    const box = container.current;
    if (!open || !box) return;
    const items = () => Array.from(box.querySelectorAll<HTMLElement>(focusable)).filter((el) => !el.hidden);
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Tab') return;
      const list = items();
      if (list.length === 0) {
        e.preventDefault();
        box.focus();
        return;
      }
      const at = list.indexOf(document.activeElement as HTMLElement);
      const next = e.shiftKey ? (at <= 0 ? list.length - 1 : at - 1) : at === -1 || at === list.length - 1 ? 0 : at + 1;
      e.preventDefault();
      list[next].focus();
    };
    const onFocusIn = (e: FocusEvent) => {
      if (e.target instanceof Node && box.contains(e.target)) return;
      (items()[0] ?? box).focus();
    };
    if (!box.contains(document.activeElement)) box.focus();
    box.addEventListener('keydown', onKey);
    document.addEventListener('focusin', onFocusIn);
    return () => {
      box.removeEventListener('keydown', onKey);
      document.removeEventListener('focusin', onFocusIn);
    };
  }, [container, open]);
}
