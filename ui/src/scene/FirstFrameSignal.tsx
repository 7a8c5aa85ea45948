import { useFrame, useThree } from '@react-three/fiber';
import { useRef } from 'react';

/** Raised on the canvas once its first frame is drawn, so browser tests wait for it, not a timer. */
export const firstFrameEvent = 'girandel-scene-first-frame';
export const firstFrameAttribute = 'data-scene-ready';

export function FirstFrameSignal() {
  const gl = useThree((s) => s.gl);
  const done = useRef(false);
  // Runs after the render of the frame (a positive priority would take the render over).
  useFrame(() => {
    if (done.current) return;
    done.current = true;
    const canvas = gl.domElement;
    requestAnimationFrame(() => {
      canvas.setAttribute(firstFrameAttribute, 'true');
      canvas.dispatchEvent(new Event(firstFrameEvent, { bubbles: true }));
    });
  });
  return null;
}
