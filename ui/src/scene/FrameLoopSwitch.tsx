import { useFrame, useThree } from '@react-three/fiber';
import { useEffect, useRef } from 'react';
import { budgetSampleCount, fullFrameBudget, nextFrameBudget, type FrameBudget } from '../sceneLogic/frameBudget';
import { usePageVisible } from './usePageVisible';

export interface FrameLoopSwitchProps {
  /** While true no frame is drawn; the scene clock runs on, so parts pick up where time has got to. */
  paused: boolean;
  /** Something turns: frames keep coming, within the frame budget. */
  moving: boolean;
  /** Every display frame at full resolution, moving or not (a video recording takes them all). */
  everyFrame?: boolean;
  /** Told the share of its full pixel ratio the canvas should draw at. */
  onScaleChange: (scale: number) => void;
  /** A new value whenever what the view shows changes. */
  shown?: unknown;
}

/** One frame in this many milliseconds is waited for to its end, to learn what a frame costs. */
const sampleEveryMs = 500;

/** How long a still picture stays the same before it is drawn at full resolution again. */
export const sharpenAfterMs = 2000;

/**
 * The canvas draws on demand: a change of the scene, the camera or the size asks for a frame.
 * This draws each asked-for frame unless paused, and while something turns on a visible page it
 * asks for the next one, as often and as sharp as the frame budget allows. A still train on a
 * hidden page costs nothing.
 */
export function FrameLoopSwitch({ paused, moving, everyFrame = false, onScaleChange, shown }: FrameLoopSwitchProps) {
  const invalidate = useThree((s) => s.invalidate);
  const visible = usePageVisible();
  const running = (moving || everyFrame) && visible && !paused;
  const budgeted = running && !everyFrame;
  const pausedRef = useRef(paused);
  pausedRef.current = paused;
  const runningRef = useRef(running);
  runningRef.current = running;
  const budgetedRef = useRef(budgeted);
  budgetedRef.current = budgeted;
  const budget = useRef<FrameBudget>(fullFrameBudget());
  const samples = useRef<number[]>([]);
  const lastSample = useRef(-Infinity);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const pixel = useRef(new Uint8Array(4));
  const report = useRef(onScaleChange);
  report.current = onScaleChange;

  useEffect(() => {
    invalidate();
    if (budgeted) report.current(budget.current.scale);
    if (running) return;
    samples.current = [];
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, [running, budgeted, invalidate]);
  useEffect(() => {
    if (budgeted) return;
    // A still picture is drawn sharp once it has stayed the same a moment: a new resolution
    // reallocates the canvas's drawing buffers, which in software GL holds the page for a tenth of
    // a second or more, and counts typed one after another may each stop or start the train.
    const sharpen = setTimeout(() => report.current(1), running ? 0 : sharpenAfterMs);
    return () => clearTimeout(sharpen);
  }, [running, budgeted, shown]);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  useFrame(({ gl, scene, camera }) => {
    if (pausedRef.current) return;
    const start = performance.now();
    gl.render(scene, camera);
    if (!runningRef.current) return;
    if (!budgetedRef.current) {
      invalidate();
      return;
    }
    if (start - lastSample.current >= sampleEveryMs) {
      lastSample.current = start;
      // Reading one pixel back waits for the drawing to end; the frame's cost is then known.
      const context = gl.getContext();
      context.readPixels(0, 0, 1, 1, context.RGBA, context.UNSIGNED_BYTE, pixel.current);
      samples.current.push(performance.now() - start);
      if (samples.current.length >= budgetSampleCount) {
        const next = nextFrameBudget(budget.current, samples.current);
        samples.current = [];
        if (next.scale !== budget.current.scale) report.current(next.scale);
        budget.current = next;
      }
    }
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    // The next frame comes at the display's next refresh after the interval has run out.
    const wait = budget.current.intervalMs - (performance.now() - start) - 8;
    if (wait <= 0) invalidate();
    else
      timer.current = setTimeout(() => {
        timer.current = null;
        if (runningRef.current) invalidate();
      }, wait);
  }, 1);
  return null;
}
