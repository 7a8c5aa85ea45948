import { useState, type CSSProperties } from 'react';
import { getLanguage } from '../core/language';
import { textDictionary, type Language } from '../core/textDictionary';
import type { ExampleId } from '../editor/editorState';
import { exampleIds } from '../editor/examples';
import { closeAuxWindow, postBusMessage } from './auxBus';
import { auxButtonStyle, auxPageStyle } from './auxStyles';
import { auxTexts } from './auxTexts';
import { readStoredTheme } from '../bridge/theme';
import { useAuxChannel } from './useAuxChannel';

const tileKey = (id: ExampleId) => id.toLowerCase() as 'ex1' | 'ex2' | 'ex3' | 'ex4';

const tileStyle = (hovered: boolean): CSSProperties => ({
  border: `1px solid ${hovered ? '#4f89d8' : '#b0b0b0'}`,
  background: hovered ? '#eef5ff' : '#f7f7f7',
  borderRadius: 8,
  padding: 6,
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  cursor: 'pointer',
});

/** The four built-in examples as tiles; a choice goes to the main page, which loads it. */
export function ExamplesWindow() {
  const [theme] = useState(() => readStoredTheme());
  const [lang, setLang] = useState<Language>(() => getLanguage());
  const [hovered, setHovered] = useState<ExampleId | null>(null);
  const channel = useAuxChannel({ type: 'examples.request' }, (message) => {
    if (message.type === 'examples.state') setLang(message.lang);
  });
  const t = auxTexts[lang];
  const words = textDictionary[lang];
  const choose = (id: ExampleId) => {
    postBusMessage(channel.current, { type: 'examples.select', exampleId: id });
    void closeAuxWindow();
  };
  return (
    <div data-testid="aux-page-examples" style={{ ...auxPageStyle(theme), height: '100vh', display: 'flex', flexDirection: 'column' }}>
      <div style={{ fontSize: 18, fontWeight: 700 }}>{t.examples}</div>
      <div style={{ fontSize: 12, opacity: 0.75, marginTop: 2 }}>{t.selectExample}</div>
      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(2, max-content)', gap: 10, marginTop: 10, flex: 1, alignContent: 'start', justifyContent: 'center' }}>
        {exampleIds.map((id) => {
          const key = tileKey(id);
          return (
            <button key={id} type="button" title={words[`${key}Title`]} aria-label={words[key]} data-testid={`examples-tile-${id}`}
              style={tileStyle(hovered === id)} onMouseEnter={() => setHovered(id)} onMouseLeave={() => setHovered(null)} onClick={() => choose(id)}>
              <img src={`./${key}.png`} alt="" width={144} height={144} draggable={false}
                style={{ objectFit: 'contain', background: '#fff', border: '1px solid #d4d4d4', borderRadius: 4 }} />
              <span style={{ fontSize: 12, color: '#111', textAlign: 'center', marginTop: 4 }}>{words[key]}</span>
            </button>
          );
        })}
      </div>
      <div style={{ display: 'flex', justifyContent: 'flex-end' }}>
        <button type="button" style={auxButtonStyle(false)} data-testid="examples-cancel" onClick={() => void closeAuxWindow()}>{t.cancel}</button>
      </div>
    </div>
  );
}
