import { describe, expect, it } from 'vitest';
import { createSharedSolids } from './sharedGeometry';

function fixture() {
  const checks: (() => void)[] = [];
  const solids = createSharedSolids((check) => checks.push(check));
  const disposed: string[] = [];
  let built = 0;
  const make = (name: string) => () => {
    built += 1;
    return [{ dispose: () => disposed.push(name) }];
  };
  const runChecks = () => checks.splice(0).forEach((c) => c());
  return { solids, disposed, make, runChecks, built: () => built };
}

describe('shared solids', () => {
  it('build once per key and dispose only when the last holder has let go', () => {
    const f = fixture();
    const a = f.solids.take('planet', f.make('planet'));
    const b = f.solids.take('planet', f.make('planet'));
    expect(b).toBe(a);
    expect(f.built()).toBe(1);
    const letGoA = f.solids.hold('planet', a);
    const letGoB = f.solids.hold('planet', b);
    f.runChecks();
    letGoA();
    letGoA();
    f.runChecks();
    expect(f.disposed).toEqual([]);
    letGoB();
    f.runChecks();
    expect([f.disposed, f.solids.keys()]).toEqual([['planet'], []]);
  });

  it('keep solids a part hands on to its replacement in one commit, and drop those no commit took', () => {
    const f = fixture();
    const old = f.solids.take('sun', f.make('sun'));
    const letGo = f.solids.hold('sun', old);
    f.runChecks();
    // The replacement renders (taking the same solids), then the old part lets go, then it holds.
    const next = f.solids.take('sun', f.make('sun'));
    letGo();
    const letGoNext = f.solids.hold('sun', next);
    f.runChecks();
    expect([f.disposed, f.built()]).toEqual([[], 1]);
    f.solids.take('ring', f.make('ring'));
    f.runChecks();
    expect(f.disposed).toEqual(['ring']);
    letGoNext();
    f.runChecks();
    expect(f.disposed).toEqual(['ring', 'sun']);
  });

  it('take back solids disposed before a late commit held them, and dispose them again at the end', () => {
    const f = fixture();
    const early = f.solids.take('carrier', f.make('carrier'));
    f.runChecks();
    expect(f.disposed).toEqual(['carrier']);
    const letGo = f.solids.hold('carrier', early);
    expect(f.solids.take('carrier', f.make('carrier'))).toBe(early);
    letGo();
    f.runChecks();
    expect([f.disposed, f.solids.keys()]).toEqual([['carrier', 'carrier'], []]);
  });
});
