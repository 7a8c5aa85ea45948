// Every way of taking a member out of the train forgets it everywhere, as its "×" does: a known
// speed left on a member that is gone would silently stop counting.

import { describe, expect, it } from 'vitest';
import { buildVariableOptions } from '../core/memberLabels';
import type { EditorEdit } from './editorEdits';
import { apply, editor, stage } from './testTrain';

/** Two stages whose speeds, ratios and a coupling name the ring and the sun of stage 1. */
const train = () =>
  editor({
    stages: [stage(1, 40, [20], 80), stage(2, 40, [20], 80)],
    speeds: [{ var: 'omega_s1', value: 10 }, { var: 'omega_a1', value: -2 }, { var: 'omega_b2', value: 1 }],
    ratio: { entrada: 'omega_s1', saida: 'omega_a1' },
    extraRatios: [{ entrada: 'omega_a1', saida: 'omega_b2' }],
    couplings: [{ a: 'omega_a1', b: 'omega_s2' }, { a: 'omega_b1', b: 'omega_b2' }],
  });

describe('a removed ring or sun is forgotten everywhere', () => {
  it.each<[string, EditorEdit, string, number | undefined]>([
    ['the ring field cleared', { type: 'setRingTeeth', stageId: 1, text: '' }, 'omega_a1', undefined],
    ['the ring field cleared to blanks', { type: 'setRingTeeth', stageId: 1, text: '  ' }, 'omega_a1', undefined],
    ['the ring\'s "×"', { type: 'removeRing', stageId: 1 }, 'omega_a1', 80],
    ['the ring taken out by a stage change', { type: 'updateStage', stageId: 1, change: { annulusZ: null } }, 'omega_a1', undefined],
    ['the sun\'s "×"', { type: 'removeSun', stageId: 1 }, 'omega_s1', 40],
    ['the sun taken out by a stage change', { type: 'updateStage', stageId: 1, change: { solarZ: null } }, 'omega_s1', undefined],
  ])('%s', (_how, edit, member, remembered) => {
    const next = apply(train(), edit);
    const ring = member === 'omega_a1';
    expect(ring ? next.stages[0].annulusZ : next.stages[0].solarZ).toBeNull();
    expect(ring ? next.stages[0].lastAnnulusZ : next.stages[0].lastSolarZ).toBe(remembered);
    const named = [
      ...next.speeds.map((s) => s.var),
      ...[next.ratio, ...next.extraRatios].flatMap((r) => [r.entrada, r.saida]),
      ...next.couplings.flatMap((c) => [c.a, c.b]),
    ];
    expect(named).not.toContain(member);
    // Its speed row stays with its value and no member; the member is no longer offered.
    expect(next.speeds.find((s) => s.value === (ring ? -2 : 10))).toEqual({ value: ring ? -2 : 10 });
    expect(buildVariableOptions([...next.stages], 'en').map((o) => o.id)).not.toContain(member);
    expect(next.couplings).toEqual(ring ? [{ a: 'omega_b1', b: 'omega_b2' }] : train().couplings);
  });

  it('leaves alone the members that stay, and ids that named nothing before the edit', () => {
    const state = editor({
      stages: [stage(1, 40, [20], 80)],
      speeds: [{ var: 'omega_s1', value: 10 }, { var: 'omega_a1', value: -2 }, { var: 'omega_b7', value: 3 }],
    });
    const next = apply(state, { type: 'setRingTeeth', stageId: 1, text: '' });
    expect(next.speeds).toEqual([{ var: 'omega_s1', value: 10 }, { value: -2 }, { var: 'omega_b7', value: 3 }]);
    // Typing a count into the ring field again is no removal.
    const typed = apply(state, { type: 'setRingTeeth', stageId: 1, text: '90' });
    expect(typed.speeds).toEqual(state.speeds);
  });
});
