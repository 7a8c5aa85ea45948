import { describe, expect, it } from 'vitest';
import { clampPolar, keyboardOrbitStep, nextFitDecision, orbitKeyStep, type FitInputs, type FitMemory } from './cameraControl';

const inputs = (over: Partial<FitInputs> = {}): FitInputs => ({
  resetToken: 0,
  fitToken: 0,
  multiplier: 1,
  halfWidth: 30,
  halfHeight: 20,
  depthHalf: 6,
  target: { x: 0, y: 0, z: 6 },
  width: 800,
  height: 600,
  ...over,
});

/** Runs the decisions one after another and lists [refit, recentre] for each. */
function run(steps: FitInputs[]): [boolean, boolean][] {
  let memory: FitMemory | null = null;
  return steps.map((s) => {
    const d = nextFitDecision(memory, s);
    memory = d.memory;
    return [d.refit, d.recentre];
  });
}

describe('camera fit decisions', () => {
  it('refits twice more on resizes right after a fit, and keeps the zoom on later resizes', () => {
    expect(
      run([
        inputs(),
        inputs({ fitToken: 1 }),
        inputs({ fitToken: 1, width: 900 }),
        inputs({ fitToken: 1, width: 1000 }),
        inputs({ fitToken: 1, width: 1100 }),
      ]),
    ).toEqual([
      [true, true],
      [true, true],
      [true, true],
      [true, true],
      [false, false],
    ]);
  });

  it('refits on a new multiplier without moving the target', () => {
    expect(run([inputs(), inputs({ multiplier: 1.1 })])[1]).toEqual([true, false]);
  });

  it('refits and re-centres when the model moves, but not for changes below 1e-6', () => {
    expect(run([inputs(), inputs({ halfWidth: 30 + 1e-7 })])[1]).toEqual([false, false]);
    expect(run([inputs(), inputs({ target: { x: 0, y: 0, z: 7 } })])[1]).toEqual([true, true]);
    expect(nextFitDecision(nextFitDecision(null, inputs()).memory, inputs()).changed).toBe(false);
  });
});

describe('keyboard orbit', () => {
  it.each([
    ['ArrowLeft', orbitKeyStep, 0],
    ['ArrowRight', -orbitKeyStep, 0],
    ['ArrowUp', 0, orbitKeyStep],
    ['ArrowDown', 0, -orbitKeyStep],
  ])('turns by 5 degrees on Ctrl + %s', (key, azimuth, polar) => {
    expect(keyboardOrbitStep(key, true)).toEqual({ azimuth, polar });
    expect(keyboardOrbitStep(key, false)).toBeNull();
  });

  it('leaves the polar angle 0.001 rad inside the limits', () => {
    expect(clampPolar(Math.PI + orbitKeyStep)).toBeCloseTo(Math.PI - 0.001, 9);
    expect(clampPolar(-0.2)).toBeCloseTo(0.001, 9);
    expect(clampPolar(1, 0.5, 2)).toBe(1);
    expect(clampPolar(3, 0.5, 2)).toBeCloseTo(1.999, 9);
  });
});
