import { useEffect, useRef, type KeyboardEvent } from 'react';
import { layoutTexts } from '../layoutTexts';
import { useEditorSelector, useEditorServices } from './editorContext';
import { useBoxDrag } from './useBoxDrag';

/** The saved relations over the scene: a titled list to recall, rename and remove them. */
export function SavedRelationsBox() {
  const { store, gearForm } = useEditorServices();
  const panel = useEditorSelector((s) => s.editor.savedRelations);
  const edit = useEditorSelector((s) => s.editor.relationEdit);
  const lang = useEditorSelector((s) => s.lang);
  const shown = panel !== null && panel.items.length > 0;
  const { box, header, handlers, style, dragging } = useBoxDrag('relations', shown);
  const t = layoutTexts[lang];
  if (!panel || !shown) return null;
  const editingTitle = edit?.kind === 'title';

  return (
    <div ref={box} className={dragging ? 'editor-scene-box editor-relations-box dragging' : 'editor-scene-box editor-relations-box'}
      data-testid="relations-box" style={style} {...handlers}>
      <div ref={header} className="editor-box-header editor-relations-header" data-testid="relations-header">
        {editingTitle ? (
          <TitleEditor text={edit.text}
            onText={(text) => store.dispatch({ type: 'setRelationEditText', text })}
            onCommit={() => store.dispatch({ type: 'commitTitleEdit', lang })}
            onCancel={() => store.dispatch({ type: 'cancelRelationEdit' })} />
        ) : (
          <>
            <span className="editor-relations-title" title={panel.title} data-testid="relations-title">{panel.title}</span>
            <button type="button" className="editor-box-icon" title={t.editTitle} aria-label={t.editTitle} data-testid="relations-edit-title"
              onClick={() => store.dispatch({ type: 'startTitleEdit', lang })}>✎</button>
          </>
        )}
      </div>
      <div className="editor-relations-list">
        {panel.items.map((item) => (
          <div key={item.id} className="editor-relations-row" data-testid="relations-row">
            {edit?.kind === 'rename' && edit.id === item.id ? (
              <LabelEditor text={edit.text}
                onText={(text) => store.dispatch({ type: 'setRelationEditText', text })}
                onCommit={() => store.dispatch({ type: 'commitRename' })}
                onCancel={() => store.dispatch({ type: 'cancelRelationEdit' })} />
            ) : (
              <button type="button" className="editor-relations-label" title={t.loadRelation} data-testid="relations-recall"
                onClick={() => {
                  store.dispatch({ type: 'recallSavedRelation', id: item.id });
                  gearForm.resetToLive();
                }}>{item.label}</button>
            )}
            <button type="button" className="editor-box-icon" title={t.editText} aria-label={`${t.editText}: ${item.label}`}
              data-testid="relations-rename" onClick={() => store.dispatch({ type: 'startRename', id: item.id })}>✎</button>
            <button type="button" className="editor-box-icon" title={t.removeRelation} aria-label={`${t.removeRelation}: ${item.label}`}
              data-testid="relations-remove" onClick={() => store.dispatch({ type: 'removeSavedRelation', id: item.id })}>×</button>
          </div>
        ))}
      </div>
    </div>
  );
}

interface TextEditorProps {
  text: string;
  onText: (text: string) => void;
  onCommit: () => void;
  onCancel: () => void;
}

/** Enter commits, Shift+Enter starts a new line, Escape cancels; leaving commits. */
function TitleEditor({ text, onText, onCommit, onCancel }: TextEditorProps) {
  const area = useRef<HTMLTextAreaElement>(null);
  useEffect(() => area.current?.focus(), []);
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === 'Enter' && !e.shiftKey) {
      e.preventDefault();
      onCommit();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      onCancel();
    }
  };
  return (
    <textarea ref={area} className="editor-relations-title-input" data-testid="relations-title-input" value={text}
      rows={Math.max(1, text.split('\n').length)} wrap="off" onChange={(e) => onText(e.target.value)}
      onKeyDown={onKeyDown} onBlur={onCommit} />
  );
}

/** Enter commits, Escape cancels; leaving commits. */
function LabelEditor({ text, onText, onCommit, onCancel }: TextEditorProps) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  return (
    <input ref={input} type="text" className="editor-relations-label-input" data-testid="relations-label-input" value={text}
      onChange={(e) => onText(e.target.value)} onBlur={onCommit}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          onCommit();
        } else if (e.key === 'Escape') {
          e.preventDefault();
          onCancel();
        }
      }} />
  );
}
