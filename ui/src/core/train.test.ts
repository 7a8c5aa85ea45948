import { describe, expect, it } from 'vitest';
import {
  carrierVariableId,
  parseVariableId,
  planetVariableId,
  ringVariableId,
  stageNumberOfId,
  sunVariableId,
} from './train';

describe('member ids', () => {
  it('round-trip through their four forms, multi-digit stage numbers included', () => {
    const cases = [
      [sunVariableId(1), { kind: 'sun', stageId: 1 }],
      [ringVariableId(7), { kind: 'ring', stageId: 7 }],
      [carrierVariableId(30), { kind: 'carrier', stageId: 30 }],
      [planetVariableId(12, 2), { kind: 'planet', stageId: 12, planet: 2 }],
    ] as const;
    for (const [id, parsed] of cases) expect(parseVariableId(id)).toEqual(parsed);
    expect(planetVariableId(12, 2)).toBe('omega_p12_2');
  });

  it('reject texts that only look like ids', () => {
    for (const id of ['omega_s', 'omega_x1', ' omega_s1', 'omega_p1', 'omega_p1_', '__proto__', 'omega_s1 ']) {
      expect(parseVariableId(id)).toBeNull();
    }
  });

  it('take the first run of digits as the stage number', () => {
    expect(stageNumberOfId('omega_p12_3')).toBe(12);
    expect(stageNumberOfId('constructor')).toBeNull();
  });
});
