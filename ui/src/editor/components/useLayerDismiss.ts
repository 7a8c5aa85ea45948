import { useRef, type MouseEvent, type PointerEvent } from 'react';

export interface LayerDismissHandlers {
  onPointerDown: (e: PointerEvent<HTMLElement>) => void;
  onClick: (e: MouseEvent<HTMLElement>) => void;
}

/**
 * The handlers of a dialog's darkened layer. Only a press and a release both on the layer itself
 * dismiss the dialog: a text selection dragged out of the box ends with a click on the layer too
 * (the nearest element holding both ends), and must leave the dialog open.
 */
export function useLayerDismiss(onDismiss: () => void): LayerDismissHandlers {
  const pressedOnLayer = useRef(false);
  return {
    onPointerDown: (e) => {
      pressedOnLayer.current = e.target === e.currentTarget;
    },
    onClick: (e) => {
      const pressed = pressedOnLayer.current;
      pressedOnLayer.current = false;
      if (pressed && e.target === e.currentTarget) onDismiss();
    },
  };
}
