import { useLayoutEffect, useRef, useState } from 'react';
import { textDictionary } from '../../core/textDictionary';
import { builtInExamples } from '../examples';
import { useEditorSelector } from './editorContext';
import { useBoxDrag } from './useBoxDrag';
import { useWindowSize } from './useWindowSize';

export interface ExampleConfigurationsProps {
  onChoose: (configurationId: string) => void;
}

/** The loaded example's title and one button per configuration, the shown one marked. */
export function ExampleConfigurations({ onChoose }: ExampleConfigurationsProps) {
  const example = useEditorSelector((s) => s.editor.panelExample);
  const current = useEditorSelector((s) => s.editor.exampleConfigurationId);
  const lang = useEditorSelector((s) => s.lang);
  const windowWidth = useWindowSize().width;
  const { box, header, handlers, style, dragging } = useBoxDrag('example', example !== null);
  const title = useRef<HTMLSpanElement>(null);
  // Title plus the box's padding; its 1 px borders come on top, so the title never wraps in it.
  const [width, setWidth] = useState<number | null>(null);
  const titleText = example ? textDictionary[lang][builtInExamples[example].titleKey] : '';

  // The box is as wide as its title, measured again when the title or the window changes.
  useLayoutEffect(() => {
    const el = title.current;
    if (!el) {
      setWidth(null);
      return;
    }
    // Its natural width, whatever width the box had for the previous title.
    el.style.width = 'max-content';
    const natural = el.getBoundingClientRect().width;
    el.style.width = '';
    setWidth(Math.min(Math.ceil(natural + 20), windowWidth - 20));
  }, [titleText, windowWidth]);

  if (!example) return null;
  const ex = builtInExamples[example];
  return (
    <div ref={box} className={dragging ? 'editor-scene-box editor-example-box dragging' : 'editor-scene-box editor-example-box'}
      data-testid="example-box" style={{ ...style, width: width === null ? undefined : width + 2 }}>
      <div ref={header} className="editor-box-header editor-example-title" data-testid="example-title" {...handlers}>
        <span ref={title} className="editor-example-title-text">{titleText}</span>
      </div>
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
