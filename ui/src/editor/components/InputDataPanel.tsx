import { useMemo, useRef, useState } from 'react';
import { buildVariableOptions } from '../../core/memberLabels';
import { textDictionary } from '../../core/textDictionary';
import { ratioList } from '../editorState';
import { formTexts } from '../formTexts';
import { CouplingSection } from './CouplingSection';
import { useEditorSelector } from './editorContext';
import { GearDataForm } from './GearDataForm';
import { RatioSection } from './RatioSection';
import { SectionHeader } from './SectionHeader';
import { SpeedSection } from './SpeedSection';
import { StageBlock } from './StageBlock';
import { useScrollbarShift } from './useScrollbarShift';

export interface InputDataPanelProps {
  gearDataExpanded: boolean;
  onToggleGearData: () => void;
}

type SectionKey = 'geometry' | 'speeds' | 'couplings' | 'ratio';

/** The input data: basic parameters, known speeds, couplings, speed ratios and gear data. */
export function InputDataPanel({ gearDataExpanded, onToggleGearData }: InputDataPanelProps) {
  const editor = useEditorSelector((s) => s.editor);
  const lang = useEditorSelector((s) => s.lang);
  const words = textDictionary[lang];
  const t = formTexts[lang];
  const [collapsed, setCollapsed] = useState<Record<SectionKey, boolean>>({ geometry: false, speeds: false, couplings: false, ratio: false });
  const [foldedIds, setFoldedIds] = useState<ReadonlySet<number>>(new Set());
  const options = useMemo(() => buildVariableOptions(editor.stages, lang), [editor.stages, lang]);
  const ratios = useMemo(() => ratioList(editor), [editor.ratio, editor.extraRatios]);
  const toggle = (key: SectionKey) => setCollapsed((c) => ({ ...c, [key]: !c[key] }));
  // A removed stage leaves the folded set, so a new stage with its id starts unfolded.
  const liveFolded = useMemo(() => {
    const ids = new Set(editor.stages.map((s) => s.id));
    return new Set([...foldedIds].filter((id) => ids.has(id)));
  }, [foldedIds, editor.stages]);
  if (liveFolded.size !== foldedIds.size) setFoldedIds(liveFolded);
  const several = editor.stages.length > 1;
  const column = useRef<HTMLDivElement>(null);
  const shift = useScrollbarShift(column);
  const cardStyle = shift > 0 ? { position: 'relative' as const, left: shift } : undefined;

  return (
    <div className="win-left-col" ref={column} data-testid="input-panel" onContextMenu={(e) => e.preventDefault()}>
      <section className="editor-card" style={cardStyle} data-testid="section-geometry">
        <SectionHeader title={words.geometry} open={!collapsed.geometry} onToggle={() => toggle('geometry')} divider={false} />
        {!collapsed.geometry && (
          <div className="editor-card-content">
            {editor.stages.map((stage) => (
              <StageBlock key={stage.id} stage={stage} lang={lang} canRemove={several} folded={liveFolded.has(stage.id)}
                onToggleFold={() => setFoldedIds((f) => {
                  const next = new Set(f);
                  if (!next.delete(stage.id)) next.add(stage.id);
                  return next;
                })} />
            ))}
          </div>
        )}
      </section>
      <section className="editor-card" style={cardStyle} data-testid="section-speeds">
        <SectionHeader title={words.speeds} open={!collapsed.speeds} onToggle={() => toggle('speeds')} />
        {!collapsed.speeds && <SpeedSection speeds={editor.speeds} options={options} decimals={editor.preferences.decimals} lang={lang} />}
      </section>
      {several && (
        <section className="editor-card" style={cardStyle} data-testid="section-couplings">
          <SectionHeader title={words.couplings + t.couplingsSuffix} open={!collapsed.couplings} onToggle={() => toggle('couplings')} />
          {!collapsed.couplings && (
            <div className="editor-card-content"><CouplingSection couplings={editor.couplings} options={options} lang={lang} /></div>
          )}
        </section>
      )}
      <section className="editor-card" style={cardStyle} data-testid="section-ratio">
        <SectionHeader title={words.speedRatio} open={!collapsed.ratio} onToggle={() => toggle('ratio')} />
        {!collapsed.ratio && <div className="editor-card-content"><RatioSection ratios={ratios} options={options} lang={lang} /></div>}
      </section>
      <section className="editor-card" style={cardStyle} data-testid="section-gear">
        <SectionHeader title={t.gearData} open={gearDataExpanded} onToggle={onToggleGearData} />
        {gearDataExpanded && <div className="editor-card-content"><GearDataForm testPrefix="gear" /></div>}
      </section>
    </div>
  );
}
