import { useState, type CSSProperties, type ReactNode } from 'react';
import { textDictionary, type Language } from '../core/textDictionary';
import { auxInputStyle } from './auxStyles';
import { auxTexts, type AuxTextKey } from './auxTexts';
import { decimalsFromText, preferencesTabs, type PreferencesState, type PreferencesTab } from './preferencesState';

export interface PreferencesFormProps {
  /** The window and the in-page dialog differ in a few labels and the hints. */
  variant: 'window' | 'inPage';
  lang: Language;
  state: PreferencesState;
  tab: PreferencesTab;
  onTab: (tab: PreferencesTab) => void;
  onChange: (state: PreferencesState) => void;
  onResetWindows: () => void;
}

const tabLabel: Readonly<Record<PreferencesTab, AuxTextKey>> = {
  units: 'tabUnits',
  parts: 'tabParts',
  windows: 'tabWindows',
  language: 'tabLanguage',
  others: 'tabOthers',
};

const tabStyle = (selected: boolean): CSSProperties => ({
  fontSize: 13,
  padding: '3px 8px 4px',
  minHeight: 25,
  border: '1px solid #9c9c9c',
  borderBottom: 'none',
  background: selected ? '#efefef' : '#e8e8e8',
  fontWeight: selected ? 700 : 400,
  color: '#111',
  transform: selected ? 'scale(1.1)' : undefined,
  transformOrigin: 'bottom center',
  position: 'relative',
  zIndex: selected ? 1 : 0,
});

const groupStyle: CSSProperties = { border: '1px solid #c7c7c7', margin: '0 0 8px', padding: '6px 10px 8px' };
const legendStyle: CSSProperties = { fontSize: 13, fontWeight: 600 };
const optionStyle: CSSProperties = { display: 'block', fontSize: 13, margin: '3px 0' };
const hintStyle = (indent: boolean): CSSProperties => ({ fontSize: 12, opacity: 0.75, margin: indent ? '0 0 4px 22px' : 0 });

function Group({ legend, children }: { legend: string; children: ReactNode }) {
  return (
    <fieldset style={groupStyle}>
      <legend style={legendStyle}>{legend}</legend>
      {children}
    </fieldset>
  );
}

/** The five tabs of the preferences; every choice changes only the working copy it is given. */
export function PreferencesForm({ variant, lang, state, tab, onTab, onChange, onResetWindows }: PreferencesFormProps) {
  const t = auxTexts[lang];
  const words = textDictionary[lang];
  const inPage = variant === 'inPage';
  // The decimals field keeps what is typed; only a number reaches the working copy.
  const [decimalsText, setDecimalsText] = useState<string | null>(null);
  const set = <K extends keyof PreferencesState>(key: K, value: PreferencesState[K]) => onChange({ ...state, [key]: value });
  const choice = <K extends keyof PreferencesState>(key: K, value: PreferencesState[K], label: ReactNode, hint?: string) => (
    <div key={String(value)}>
      <label style={optionStyle}>
        <input type="radio" name={`prefs-${String(key)}`} checked={state[key] === value} data-testid={`prefs-${String(key)}-${String(value)}`}
          onChange={() => set(key, value)} /> {label}
      </label>
      {hint !== undefined && <div style={hintStyle(true)}>{hint}</div>}
    </div>
  );
  const decimals = (
    <input type="number" min={0} max={8} step={1} style={{ ...auxInputStyle, width: 96 }} aria-label={t.decimalPlaces}
      data-testid="prefs-decimals" value={decimalsText ?? String(state.decimals)}
      onChange={(e) => {
        setDecimalsText(e.target.value);
        const n = decimalsFromText(e.target.value);
        if (n !== null) set('decimals', n);
      }}
      onBlur={() => setDecimalsText(null)} />
  );

  let content: ReactNode;
  switch (tab) {
    case 'units':
      content = (
        <>
          <Group legend={t.dimensionUnits}>
            {choice('dimensionUnit', 'mm', t.millimeters)}
            {choice('dimensionUnit', 'in', t.inches)}
          </Group>
          <Group legend={t.gearSizeParameter}>
            {choice('gearPitchStandard', 'module', t.module)}
            {choice('gearPitchStandard', 'diametralPitch', t.diametralPitch)}
          </Group>
          <Group legend={t.decimalSeparator}>
            {choice('decimalSeparator', '.', inPage ? '.' : t.point)}
            {choice('decimalSeparator', ',', inPage ? ',' : t.comma)}
          </Group>
          {inPage ? (
            <label style={{ ...optionStyle, display: 'flex', gap: 12, alignItems: 'center' }}>
              {t.decimalPlaces} {decimals}
            </label>
          ) : (
            <Group legend={t.decimalPlaces}>{decimals}</Group>
          )}
        </>
      );
      break;
    case 'parts':
      content = (
        <>
          <Group legend={t.gearAppearance}>
            {choice('gearAppearance', 'metallic', t.metallic)}
            {choice('gearAppearance', 'solid', t.solid)}
          </Group>
          <Group legend={inPage ? t.partsListInPage : t.partsList}>
            <label style={optionStyle}>
              <input type="checkbox" checked={!state.showPartsTree} data-testid="prefs-disable-parts-list"
                onChange={(e) => set('showPartsTree', !e.target.checked)} /> {t.disablePartsList}
            </label>
            <label style={optionStyle}>
              <input type="checkbox" checked={state.exportVisibleOnly} data-testid="prefs-export-visible-only"
                onChange={(e) => set('exportVisibleOnly', e.target.checked)} /> {t.exportVisibleOnly}
            </label>
          </Group>
        </>
      );
      break;
    case 'windows':
      content = (
        <Group legend={t.layoutMode}>
          {choice('windowLayoutMode', 'fixed', t.fixedWindows, inPage ? undefined : t.fixedHint)}
          {choice('windowLayoutMode', 'floating', t.floatingWindows, inPage ? undefined : t.floatingHint)}
          <div style={{ display: 'flex', gap: 10, alignItems: 'center', marginTop: 8 }}>
            <button type="button" data-testid="prefs-reset-windows" onClick={onResetWindows}>{t.resetWindows}</button>
            {!inPage && <span style={hintStyle(false)}>{t.resetHint}</span>}
          </div>
        </Group>
      );
      break;
    case 'language':
      content = (
        <Group legend={inPage ? t.tabLanguageInPage : t.tabLanguage}>
          {choice('lang', 'en', t.english)}
          {choice('lang', 'pt', inPage ? t.portugueseInPage : t.portugueseWindow)}
        </Group>
      );
      break;
    case 'others':
      content = (
        <>
          <Group legend={t.theme}>
            {choice('theme', 'light', inPage ? `☀️ ${t.light}` : t.light)}
            {choice('theme', 'dark', inPage ? `🌙 ${t.dark}` : t.dark)}
          </Group>
          <Group legend={words.camera}>
            {choice('cameraProjection', 'orthographic', words.projectionOrthographic)}
            {choice('cameraProjection', 'perspective', words.projectionPerspective)}
          </Group>
        </>
      );
      break;
  }

  return (
    <div style={{ display: 'flex', flexDirection: 'column', minHeight: 0, flex: 1 }}>
      <div role="tablist" style={{ display: 'flex', gap: 2, borderBottom: '1px solid #bcbcbc', paddingLeft: 4 }}>
        {preferencesTabs.map((id) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} data-testid={`prefs-tab-${id}`}
            style={tabStyle(tab === id)} onClick={() => onTab(id)}>
            <span style={tab === id ? { display: 'inline-block', transform: 'scale(0.909)' } : undefined}>
              {id === 'language' && inPage ? t.tabLanguageInPage : t[tabLabel[id]]}
            </span>
          </button>
        ))}
      </div>
      <div role="tabpanel" data-testid="prefs-content"
        style={{ border: '1px solid #bcbcbc', borderTop: 'none', background: '#efefef', color: '#111', padding: 6, flex: 1, overflow: inPage ? 'auto' : 'hidden' }}>
        {content}
      </div>
    </div>
  );
}
