import { describe, expect, it } from 'vitest';
import { effectiveTeeth, minRingTeeth, minSunPlanetTeeth } from './effectiveTeeth';

describe('effectiveTeeth', () => {
  it.each([
    ['a whole count stays', 20, 0, 1.2, minSunPlanetTeeth, 20],
    ['a fractional count rounds to the nearest whole', 20.4, 0, 1.2, minSunPlanetTeeth, 20],
    ['half a tooth rounds up', 20.5, 0, 1.2, minSunPlanetTeeth, 21],
    ['a negative count counts by its size', -17, 0, 1.2, minSunPlanetTeeth, 17],
    ['a ring given 6 teeth gets its minimum', 6, 0, 1.2, minRingTeeth, 8],
    ['a sun with no count follows its radius', null, 12, 2, minSunPlanetTeeth, 10],
    ['no count and no radius gives the minimum', undefined, 0, 1.2, minSunPlanetTeeth, 6],
    ['a count that is not a number falls back to the radius', Number.NaN, 24, 1.2, minSunPlanetTeeth, 33],
  ])('%s', (_name, teeth, radius, module, minimum, expected) => {
    expect(effectiveTeeth(teeth as number | null | undefined, radius, module, minimum)).toBe(expected);
  });
});
