import type { CSSProperties } from 'react';
import type { Stage } from '../core/train';
import { textDictionary, type Language } from '../core/textDictionary';
import { buildPartsTree, visibilityButton, type PartsTreeState, type PartsTreeTexts } from '../sceneLogic/partsTree';
import type { HiddenParts } from '../sceneLogic/visibility';

export interface PartsTreeProps {
  stages: readonly Stage[];
  hidden: HiddenParts;
  state: PartsTreeState;
  lang: Language;
  compact: boolean;
  onToggleHidden: (key: string) => void;
  onToggleRoot: () => void;
  onToggleStage: (stageId: number) => void;
}

export function partsTreeTexts(lang: Language): PartsTreeTexts {
  const t = textDictionary[lang] ?? textDictionary.pt;
  return {
    root: t.renderedTreeRoot,
    planetary: t.planetary,
    sun: t.solar,
    planet: t.planet,
    ring: t.annulus,
    carrier: t.arm,
    hide: t.hideFromView,
    show: t.showInView,
  };
}

/** The overlaid tree of parts with their visibility buttons. */
export function PartsTree({ stages, hidden, state, lang, compact, onToggleHidden, onToggleRoot, onToggleStage }: PartsTreeProps) {
  const texts = partsTreeTexts(lang);
  const tree = buildPartsTree(stages, hidden, state, texts);
  const size = compact ? 20 : 22;
  const font = compact ? 11 : 12;
  const offset = compact ? 6 : 10;
  const button = (wide: boolean): CSSProperties => ({
    width: wide ? size + 4 : size,
    height: size,
    borderRadius: 6,
    border: '1px solid var(--btn-border)',
    background: 'var(--btn-bg)',
    color: 'var(--text)',
    fontSize: font,
    padding: 0,
    lineHeight: 1,
    cursor: 'pointer',
  });
  const row: CSSProperties = { display: 'flex', alignItems: 'center', gap: 6, fontSize: font, color: 'var(--text)' };
  // Named by the part as well, so that a screen reader tells the five "hide" buttons of a stage apart.
  const eye = (key: string, isHidden: boolean, part: string) => {
    const b = visibilityButton(isHidden, texts);
    return (
      <button type="button" className="design-tree-btn" style={button(true)} aria-label={`${b.label}: ${part}`} title={b.label}
        onClick={() => onToggleHidden(key)}>
        {b.glyph}
      </button>
    );
  };
  const collapse = (collapsed: boolean, label: string, onClick: () => void) => (
    <button type="button" className="design-tree-btn" style={button(false)} aria-label={label} aria-expanded={!collapsed} title={label} onClick={onClick}>
      {collapsed ? '▸' : '▾'}
    </button>
  );
  return (
    <div
      data-testid="parts-tree"
      onContextMenu={(e) => e.preventDefault()}
      style={{
        position: 'absolute',
        top: offset,
        left: offset,
        zIndex: 1,
        width: 'max-content',
        maxWidth: compact ? '75vw' : undefined,
        maxHeight: `calc(100% - ${2 * offset}px)`,
        overflowY: 'auto',
        padding: 10,
        background: 'transparent',
        direction: 'rtl',
      }}
    >
      <div style={{ direction: 'ltr', display: 'flex', flexDirection: 'column', gap: 4 }}>
        <div style={row}>
          {collapse(tree.collapsed, tree.rootText, onToggleRoot)}
          <strong>{tree.rootText}</strong>
        </div>
        {!tree.collapsed &&
          tree.stages.map((s) => (
            <div key={s.key} style={{ marginLeft: 6, display: 'flex', flexDirection: 'column', gap: 4 }}>
              <div style={row}>
                {collapse(s.collapsed, s.text, () => onToggleStage(s.stageId))}
                {eye(s.key, s.hidden, s.text)}
                <strong style={{ opacity: s.hidden ? 0.55 : 1 }}>{s.text}</strong>
              </div>
              {!s.collapsed && (
                <div style={{ marginLeft: 24, borderLeft: '1px solid var(--border)', display: 'flex', flexDirection: 'column', gap: 4 }}>
                  {s.members.map((m) => (
                    <div key={m.key} style={{ ...row, marginLeft: 10 }}>
                      <span style={{ color: 'var(--muted)' }}>{m.last ? '└' : '├'}</span>
                      {eye(m.key, m.hidden, tree.stages.length > 1 ? `${s.text} • ${m.text}` : m.text)}
                      <span style={{ opacity: m.hidden ? 0.55 : 1 }}>{m.text}</span>
                    </div>
                  ))}
                </div>
              )}
            </div>
          ))}
      </div>
    </div>
  );
}
