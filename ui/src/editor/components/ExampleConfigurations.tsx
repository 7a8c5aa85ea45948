import { textDictionary } from '../../core/textDictionary';
import { builtInExamples } from '../examples';
import { useEditorSelector } from './editorContext';

export interface ExampleConfigurationsProps {
  onChoose: (configurationId: string) => void;
}

/** The loaded example's title and one button per configuration, the shown one marked. */
export function ExampleConfigurations({ onChoose }: ExampleConfigurationsProps) {
  const example = useEditorSelector((s) => s.editor.panelExample);
  const current = useEditorSelector((s) => s.editor.exampleConfigurationId);
  const lang = useEditorSelector((s) => s.lang);
  if (!example) return null;
  const ex = builtInExamples[example];
  return (
    <div className="editor-example-box" data-testid="example-box">
      <div className="editor-example-title">{textDictionary[lang][ex.titleKey]}</div>
      <div className="editor-example-list">
        {ex.gears.map((g) => (
          <button key={g.id} type="button" className={g.id === current ? 'editor-example-item current' : 'editor-example-item'}
            aria-pressed={g.id === current} data-testid={`example-config-${g.id}`} onClick={() => onChoose(g.id)}>
            {g.label[lang]}
          </button>
        ))}
      </div>
    </div>
  );
}
