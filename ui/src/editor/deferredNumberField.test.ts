import { describe, expect, it, vi } from 'vitest';
import { createManualTimers } from './clock';
import { createDeferredNumberField, isTypingKey } from './deferredNumberField';

function field() {
  const timers = createManualTimers();
  const commit = vi.fn();
  const typed = vi.fn();
  return { timers, commit, typed, f: createDeferredNumberField({ commit, timers, onTyped: typed }) };
}

describe('delayed commit of typed numbers', () => {
  it('commits "2" then "5" typed within 500 ms once, 500 ms after the "5"', () => {
    const { timers, commit, f } = field();
    f.keyDown({ key: '2' });
    f.change('2');
    timers.advance(400);
    f.keyDown({ key: '5' });
    f.change('25');
    timers.advance(499);
    expect(commit).not.toHaveBeenCalled();
    timers.advance(1);
    expect(commit.mock.calls).toEqual([['25']]);
    expect(f.pendingText()).toBeNull();
  });

  it('keeps showing the whole text typed slowly, committing it each time, until the field is left', () => {
    const { timers, commit, f } = field();
    for (const [key, text] of [['3', '3'], ['2', '32'], ['e', '32e'], ['1', '32e1']]) {
      f.keyDown({ key });
      f.change(text);
      timers.advance(700);
      expect(f.shownText()).toBe(text);
      expect(f.pendingText()).toBeNull();
    }
    expect(commit.mock.calls).toEqual([['3'], ['32'], ['32e'], ['32e1']]);
    f.blur();
    expect(f.shownText()).toBeNull();
    expect(commit).toHaveBeenCalledTimes(4);
  });

  it('shows the committed value again after a change that was not typed', () => {
    const { commit, f } = field();
    f.keyDown({ key: '4' });
    f.change('4');
    f.keyDown({ key: 'ArrowUp' });
    f.change('41');
    expect([f.shownText(), f.pendingText()]).toEqual([null, null]);
    expect(commit.mock.calls).toEqual([['41']]);
  });

  it('treats a paste as typing and commits when the field is left', () => {
    const { timers, commit, typed, f } = field();
    f.pasteOrCut();
    f.change('33');
    expect(typed).toHaveBeenCalledTimes(1);
    f.blur();
    timers.advance(1000);
    expect(commit.mock.calls).toEqual([['33']]);
  });

  it('drops a pending commit when the field goes away', () => {
    const { timers, commit, f } = field();
    f.keyDown({ key: '7' });
    f.change('7');
    f.dispose();
    timers.advance(1000);
    expect(commit).not.toHaveBeenCalled();
  });

  it.each([
    [{ key: '7' }, true],
    [{ key: ',' }, true],
    [{ key: 'Backspace' }, true],
    [{ key: 'Delete' }, true],
    [{ key: 'ArrowUp' }, false],
    [{ key: 'e' }, true],
    [{ key: 'a' }, true],
    [{ key: 'Enter' }, false],
    [{ key: 'Tab' }, false],
    [{ key: '7', ctrlKey: true }, false],
    [{ key: '7', metaKey: true }, false],
    [{ key: '7', altKey: true }, false],
  ])('marks %j as typing: %s', (press, marks) => {
    expect(isTypingKey(press)).toBe(marks);
  });
});
