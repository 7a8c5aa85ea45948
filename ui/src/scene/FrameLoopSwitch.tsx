import { useFrame } from '@react-three/fiber';
import { useRef } from 'react';

export interface FrameLoopSwitchProps {
  /** While true no frame is drawn; the scene clock runs on, so parts pick up where time has got to. */
  paused: boolean;
}

/**
 * Draws the scene each frame unless paused, so a page that covers the view is not slowed by drawing
 * it. It takes the drawing over from the canvas's loop; the loop and its clock keep running.
 */
export function FrameLoopSwitch({ paused }: FrameLoopSwitchProps) {
  const pausedRef = useRef(paused);
  pausedRef.current = paused;
  useFrame(({ gl, scene, camera }) => {
    if (!pausedRef.current) gl.render(scene, camera);
  }, 1);
  return null;
}
