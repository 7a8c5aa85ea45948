// A thin store around the pure engine: it holds the state and the undo history, runs the results
// road after each change, and keeps the shown results still while the user is typing.

import { defaultPreferences, samePreferences, type Preferences } from '../core/preferences';
import type { Language } from '../core/textDictionary';
import { systemRandom, systemTimers, type TimerHandle, type Timers } from './clock';
import { createDeferredNumberField, typedCommitDelayMs, type DeferredNumberField } from './deferredNumberField';
import { applyEditorEdit, initialEditorState, withProjectionRefit, type EditorEdit } from './editorEdits';
import { ratioList, type EditorState, type ExampleId } from './editorState';
import { configurationToLoad, isExampleId } from './examples';
import { emptyOutcome, evaluateTrain, type ResultsOutcome } from './results';
import { sceneResultProps, type SceneResultProps } from './resultsView';
import { makeRelationId } from './savedRelations';
import {
  emptyHistory,
  recordSnapshot,
  redoStep,
  takeUndoSnapshot,
  undoRedoAvailability,
  undoStep,
  type UndoHistory,
  type UndoRedoAvailability,
} from './undoHistory';

export interface EditorSnapshot {
  editor: EditorState;
  lang: Language;
  availability: UndoRedoAvailability;
  /** Last computed; `shown` and `scene` follow it, 500 ms after the last typed key. */
  computed: ResultsOutcome;
  shown: ResultsOutcome;
  scene: SceneResultProps;
  /** New projects started since the store was made; the view starts afresh on each. */
  newProjects: number;
}

export interface EditorStoreOptions {
  lang?: Language;
  preferences?: Preferences;
  timers?: Timers;
  random?: () => number;
  onUndoRedoAvailabilityChange?: (availability: UndoRedoAvailability) => void;
  onExampleLoaded?: (id: string | null) => void;
  onStageIdsChange?: (ids: number[]) => void;
  /** Told the preferences once at the start and after every change of their values, whatever made it. */
  onPreferencesChange?: (preferences: Preferences) => void;
}

export interface EditorStore {
  getState(): EditorSnapshot;
  subscribe(listener: () => void): () => void;
  dispatch(edit: EditorEdit): void;
  undo(): void;
  redo(): void;
  /** "Save data": the id comes from the clock and chance seams. */
  saveRelationsSnapshot(): void;
  /** The `exampleToLoad` prop: an example id loads, any other non-empty id is only reported. */
  loadExample(id: string): void;
  /** A project read from a file or New project: the state is replaced and the history starts again. */
  replaceState(next: EditorState, options?: { resetHistory?: boolean }): void;
  setLanguage(lang: Language): void;
  /** A numeric field with the delayed commit, whose typing holds back the shown results. */
  createNumberField(commit: (text: string) => void): DeferredNumberField;
  /**
   * Every field's typed text commits now, to the project it was typed in, and the typing delay ends:
   * before undo, redo and anything that replaces the project.
   */
  settlePendingEdits(): void;
  dispose(): void;
}

export function createEditorStore(options: EditorStoreOptions = {}): EditorStore {
  const timers = options.timers ?? systemTimers;
  const random = options.random ?? systemRandom;
  let lang: Language = options.lang ?? 'pt';
  let editor = initialEditorState(options.preferences ?? defaultPreferences(lang));
  let history: UndoHistory = emptyHistory();
  let computed = evaluate(editor);
  let shown = computed;
  let scene = sceneResultProps(editor.stages, computed, editor.timeScale);
  let lastTypedAt: number | null = null;
  let pendingCopy: TimerHandle | null = null;
  let snapshot: EditorSnapshot | null = null;
  let newProjects = 0;
  const listeners = new Set<() => void>();
  const fields = new Set<DeferredNumberField>();

  const notify = () => {
    snapshot = null;
    for (const listener of [...listeners]) listener();
  };

  function evaluate(state: EditorState): ResultsOutcome {
    return evaluateTrain({ stages: state.stages, speeds: state.speeds, couplings: state.couplings, ratios: ratioList(state) }, lang);
  }

  const hasPendingEdits = () => [...fields].some((f) => f.pendingText() !== null);
  // A typed count not yet committed is an edit Undo takes back (it commits it first), so it makes
  // Undo available as a step on the stack does.
  const availability = (): UndoRedoAvailability => {
    const own = undoRedoAvailability(history);
    return own.canUndo || !hasPendingEdits() ? own : { ...own, canUndo: true };
  };
  let lastReported = '';
  const report = (reported: boolean) => {
    if (!reported) return;
    const a = availability();
    lastReported = JSON.stringify(a);
    options.onUndoRedoAvailabilityChange?.(a);
  };
  const reportIfChanged = () => {
    const a = availability();
    if (JSON.stringify(a) === lastReported) return;
    lastReported = JSON.stringify(a);
    options.onUndoRedoAvailabilityChange?.(a);
    notify();
  };

  function settlePendingEdits() {
    for (const field of [...fields]) field.settle();
    lastTypedAt = null;
  }
  /** Nothing typed in the project being left may reach the one that replaces it. */
  function discardPendingEdits() {
    for (const field of [...fields]) field.discard();
    lastTypedAt = null;
  }
  ({ history } = recordSnapshot(history, takeUndoSnapshot(editor), 'reset'));
  report(true);
  options.onStageIdsChange?.(editor.stages.map((s) => s.id));
  options.onPreferencesChange?.(editor.preferences);

  function handOver() {
    pendingCopy = null;
    shown = computed;
    scene = sceneResultProps(computed.solvedFrom.stages, computed, editor.timeScale);
    if (editor.fitOnNextProps) editor = applyEditorEdit(editor, { type: 'viewPropsHandedOver' });
  }

  /** Shown results and the view's props follow the computed ones, 500 ms after the last typed key. */
  function scheduleCopy() {
    if (pendingCopy !== null) timers.clearTimeout(pendingCopy);
    pendingCopy = null;
    const now = timers.now();
    if (lastTypedAt === null || lastTypedAt + typedCommitDelayMs <= now) {
      handOver();
      return;
    }
    const typedAt = lastTypedAt;
    pendingCopy = timers.setTimeout(() => {
      if (lastTypedAt === typedAt) lastTypedAt = null;
      handOver();
      notify();
    }, typedAt + typedCommitDelayMs - now);
  }

  function commit(next: EditorState, rule: 'edit' | 'reset' | 'moved', clearResults: boolean) {
    const previous = editor;
    if (next === previous && rule === 'edit') return;
    editor = next;
    const result = recordSnapshot(history, takeUndoSnapshot(editor), rule);
    history = result.history;
    report(result.reported);
    if (clearResults) shown = emptyOutcome();
    if (next.fitOnNextProps) lastTypedAt = null; // a load drops the typing delay
    const trainChanged =
      clearResults ||
      next.stages !== previous.stages ||
      next.speeds !== previous.speeds ||
      next.couplings !== previous.couplings ||
      next.ratio !== previous.ratio ||
      next.extraRatios !== previous.extraRatios;
    if (trainChanged) computed = evaluate(editor);
    if (trainChanged || next.timeScale !== previous.timeScale || next.fitOnNextProps) scheduleCopy();
    if (next.stages !== previous.stages) options.onStageIdsChange?.(editor.stages.map((s) => s.id));
    if (!samePreferences(next.preferences, previous.preferences)) options.onPreferencesChange?.(editor.preferences);
    notify();
  }

  return {
    getState() {
      snapshot ??= { editor, lang, availability: availability(), computed, shown, scene, newProjects };
      return snapshot;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispatch(edit) {
      const wasExample = editor.panelExample !== null;
      const next = applyEditorEdit(editor, edit);
      const load = edit.type === 'newProject' || edit.type === 'recallSavedRelation' || edit.type.startsWith('loadExample');
      if (load) discardPendingEdits();
      if (edit.type === 'newProject') newProjects += 1;
      commit(next, edit.type === 'newProject' ? 'reset' : 'edit', load && next !== editor);
      if (edit.type === 'newProject') options.onExampleLoaded?.(null);
      else if (wasExample && editor.panelExample === null) options.onExampleLoaded?.(null);
    },
    undo() {
      settlePendingEdits();
      const step = undoStep(history, takeUndoSnapshot(editor));
      if (!step) return;
      history = step.history;
      commit(applyEditorEdit(editor, { type: 'restoreUndoSnapshot', snapshot: step.target }), 'moved', true);
    },
    redo() {
      settlePendingEdits();
      const step = redoStep(history, takeUndoSnapshot(editor));
      if (!step) return;
      history = step.history;
      commit(applyEditorEdit(editor, { type: 'restoreUndoSnapshot', snapshot: step.target }), 'moved', true);
    },
    saveRelationsSnapshot() {
      this.dispatch({ type: 'saveRelationsSnapshot', lang, id: makeRelationId({ now: timers.now, random }) });
    },
    loadExample(id) {
      if (id === '') return;
      if (isExampleId(id)) {
        const exampleId: ExampleId = id;
        this.dispatch({ type: 'loadExampleConfiguration', example: exampleId, configurationId: configurationToLoad(editor, exampleId) });
      }
      options.onExampleLoaded?.(id);
    },
    replaceState(next, { resetHistory = true } = {}) {
      discardPendingEdits();
      commit(withProjectionRefit(editor, { ...next, fitOnNextProps: true }), resetHistory ? 'reset' : 'edit', true);
    },
    setLanguage(next) {
      if (next === lang) return;
      lang = next;
      computed = evaluate(editor);
      scheduleCopy();
      notify();
    },
    createNumberField(commitText) {
      const field = createDeferredNumberField({
        commit: commitText,
        timers,
        onTyped: () => {
          lastTypedAt = timers.now();
        },
        onUntypedChange: () => {
          lastTypedAt = null;
        },
        onPendingChange: reportIfChanged,
        onDispose: () => {
          fields.delete(field);
          reportIfChanged();
        },
      });
      fields.add(field);
      return field;
    },
    settlePendingEdits,
    dispose() {
      if (pendingCopy !== null) timers.clearTimeout(pendingCopy);
      pendingCopy = null;
      listeners.clear();
    },
  };
}
