import { Fragment, useEffect, useRef, useState, type CSSProperties, type RefObject } from 'react';
import type { GearProfile } from '../core/gearProfile';
import { getLanguage } from '../core/language';
import { textDictionary, type Language } from '../core/textDictionary';
import { GearNumberInput } from '../editor/components/GearNumberInput';
import { GearToggle } from '../editor/components/GearToggle';
import { formTexts, lengthLabel, sizeLabel } from '../editor/formTexts';
import type { GearNumberKey } from '../editor/gearForm';
import { closeAuxWindow, sendOnce } from './auxBus';
import { auxButtonStyle, auxPageStyle } from './auxStyles';
import { auxTexts } from './auxTexts';
import {
  dropGearTexts,
  emptyGearWindow,
  gearFieldLimits,
  gearFieldText,
  gearStageCount,
  gearStageTextKey,
  gearWindowFitSize,
  gearWindowPatch,
  leaveGearField,
  receiveGearSettings,
  setGearWindowPlanetsOnly,
  setGearWindowSameForAll,
  sharedProfile,
  stageProfiles,
  toggleGearWindowButton,
  typeSharedGearField,
  typeStageGearField,
  type GearWindowState,
} from './gearWindowModel';
import { resizeCurrentWindow } from '../bridge/nativeCommands';
import { readStoredTheme } from '../bridge/theme';
import { useAuxChannel } from './useAuxChannel';

const fieldStyle: CSSProperties = { width: '5.625rem', height: '1.7rem', boxSizing: 'border-box' };
const toggleStyle: CSSProperties = { ...fieldStyle, textAlign: 'center' };

/** Measures the page after the next frames and asks the desktop program for a window that fits it. */
function useFitWindow(ready: boolean, inputs: readonly unknown[], data: RefObject<HTMLElement>, buttons: RefObject<HTMLElement>) {
  useEffect(() => {
    if (!ready) return undefined;
    let attempts = 0;
    let frame = 0;
    let cancelled = false;
    const measure = () => {
      if (cancelled || !data.current || !buttons.current) return;
      attempts += 1;
      const doc = document.documentElement;
      const size = gearWindowFitSize({
        dataScrollWidth: data.current.scrollWidth,
        dataScrollHeight: data.current.scrollHeight,
        buttonsScrollWidth: buttons.current.scrollWidth,
        buttonsHeight: buttons.current.getBoundingClientRect().height,
        documentScrollWidth: doc.scrollWidth,
        documentScrollHeight: doc.scrollHeight,
        innerWidth: window.innerWidth,
        innerHeight: window.innerHeight,
        availableWidth: window.screen?.availWidth ?? window.innerWidth,
        availableHeight: window.screen?.availHeight ?? window.innerHeight,
      });
      void resizeCurrentWindow(size.width, size.height).then(() => {
        if (!cancelled && attempts < 3 && size.overflow) frame = requestAnimationFrame(measure);
      });
    };
    frame = requestAnimationFrame(measure);
    return () => {
      cancelled = true;
      cancelAnimationFrame(frame);
    };
    // The inputs are the language, the number of stages and the shared/per-stage choice.
  }, [ready, ...inputs]);
}

/** The gear data in its own window: a working copy of the editor's settings, sent back as a patch. */
export function GearProfileWindow() {
  const [theme] = useState(() => readStoredTheme());
  const [lang, setLang] = useState<Language>(() => getLanguage());
  const [state, setState] = useState<GearWindowState>(emptyGearWindow);
  const data = useRef<HTMLDivElement>(null);
  const buttons = useRef<HTMLDivElement>(null);
  useAuxChannel({ type: 'gear.request' }, (message) => {
    if (message.type !== 'gear.state') return;
    setState(receiveGearSettings(message.state));
    setLang(message.lang);
  });
  const working = state.working;
  const stageCount = working ? gearStageCount(working) : 0;
  useFitWindow(working !== null, [lang, stageCount, working?.sameForAllPlanetaries], data, buttons);

  const t = auxTexts[lang];
  const f = formTexts[lang];
  const words = textDictionary[lang];
  const send = (closeAfter: boolean) => {
    const patch = gearWindowPatch(state);
    if (patch === null) return;
    sendOnce({ type: 'gear.apply', patch });
    setState(dropGearTexts);
    if (closeAfter) void closeAuxWindow();
  };

  let body = <div data-testid="aux-loading">{t.loading}</div>;
  if (working) {
    const unit = working.dimensionUnit;
    const oneStage = stageCount <= 1;
    const labels: [GearNumberKey, string][] = [
      ['pressureAngleDeg', words.pressureAngle],
      ['helixAngleDeg', words.helixAngle],
      ['moduleMm', sizeLabel(working.gearPitchStandard, unit, lang)],
      ['gearWidth', lengthLabel(words.gearWidth, unit, lang)],
      ['ringThickness', lengthLabel(words.ringThickness, unit, lang)],
      ['stageSpacing', lengthLabel(words.stageSpacing, unit, lang)],
    ];
    const field = (key: GearNumberKey, label: string, profile: GearProfile, stageId?: number, disabled = false) => {
      const textKey = stageId === undefined ? key : gearStageTextKey(stageId, key);
      return (
        <div key={`${key}-${stageId ?? 'shared'}`} style={fieldStyle}>
          <GearNumberInput text={gearFieldText(state, textKey, key, profile)} hints={gearFieldLimits(state, key, profile)}
            disabled={disabled} label={label} testId={`gear-window-${stageId === undefined ? '' : `${stageId}-`}${key}`}
            onText={(text) => setState((s) => (stageId === undefined ? typeSharedGearField(s, key, text) : typeStageGearField(s, stageId, key, text)))}
            onLeave={() => setState((s) => leaveGearField(s, textKey))} />
        </div>
      );
    };
    const toggle = (which: 'toothProfile' | 'undercut', profile: GearProfile, stageId?: number) => {
      const pressed = which === 'toothProfile' ? profile.toothProfile === 'lowered' : profile.undercut;
      const text = which === 'toothProfile' ? (pressed ? f.stub : f.fullDepth) : pressed ? f.enabled : f.disabled;
      return (
        <GearToggle key={`${which}-${stageId ?? 'shared'}`} pressed={pressed} text={text} style={toggleStyle}
          testId={`gear-window-${stageId === undefined ? '' : `${stageId}-`}${which}`}
          onToggle={() => setState((s) => toggleGearWindowButton(s, which, stageId))} />
      );
    };
    const planetsOnly = (
      <label style={{ fontSize: 12, marginLeft: 8 }}>
        <input type="checkbox" checked={working.backlashPlanetsOnly === true} data-testid="gear-window-planetsOnly"
          onChange={(e) => setState((s) => setGearWindowPlanetsOnly(s, e.target.checked))} /> {f.planetsOnly}
      </label>
    );
    const backlashLabel = <span>{lengthLabel(words.backlash, unit, lang)}{planetsOnly}</span>;
    const sameRow = (
      <div style={{ display: 'grid', gridTemplateColumns: 'minmax(180px, 1fr) auto', gap: 12, alignItems: 'center', marginTop: 6, opacity: oneStage ? 0.65 : 1 }}>
        <span>{f.sameData}</span>
        <GearToggle pressed={working.sameForAllPlanetaries} text={working.sameForAllPlanetaries ? f.enabled : f.disabled} disabled={oneStage}
          style={toggleStyle} testId="gear-window-sameData"
          onToggle={() => setState((s) => setGearWindowSameForAll(s, !working.sameForAllPlanetaries))} />
      </div>
    );
    if (working.sameForAllPlanetaries) {
      const p = sharedProfile(working);
      body = (
        <>
          <div style={{ display: 'grid', gridTemplateColumns: 'minmax(180px, 1fr) auto', rowGap: 6, columnGap: 12, alignItems: 'center' }}>
            {labels.map(([key, label]) => (
              <Fragment key={key}>
                <span>{label}</span>
                {field(key, label, p, undefined, key === 'stageSpacing' && oneStage)}
              </Fragment>
            ))}
            {backlashLabel}
            {field('backlash', words.backlash, p)}
            <span>{f.teethDepth}</span>
            {toggle('toothProfile', p)}
            <span>{f.undercutting}</span>
            {toggle('undercut', p)}
          </div>
          {sameRow}
        </>
      );
    } else {
      const list = stageProfiles(working);
      const lastId = list[list.length - 1]?.stageId;
      body = (
        <>
          <div style={{ overflowX: 'auto' }}>
            <div style={{ display: 'grid', gridTemplateColumns: `minmax(180px, 1fr) repeat(${list.length}, 5.625rem)`, rowGap: 6, columnGap: 8, alignItems: 'center' }}>
              <span />
              {list.map((p) => <span key={p.stageId} style={{ textAlign: 'center' }}>{words.planetary} {p.stageId}</span>)}
              {labels.map(([key, label]) => (
                <Fragment key={key}>
                  <span>{label}</span>
                  {list.map((p) => field(key, `${label} ${words.planetary} ${p.stageId}`, p, p.stageId, key === 'stageSpacing' && (oneStage || p.stageId === lastId)))}
                </Fragment>
              ))}
              {backlashLabel}
              {list.map((p) => field('backlash', `${words.backlash} ${words.planetary} ${p.stageId}`, p, p.stageId))}
              <span>{f.teethDepth}</span>
              {list.map((p) => toggle('toothProfile', p, p.stageId))}
              <span>{f.undercutting}</span>
              {list.map((p) => toggle('undercut', p, p.stageId))}
            </div>
          </div>
          {sameRow}
        </>
      );
    }
  }

  return (
    <div data-testid="aux-page-gear-profile" style={{ ...auxPageStyle(theme), fontSize: 13 }}>
      <div ref={data} style={{ border: '1px solid #bcbcbc', background: '#efefef', padding: 8, color: '#111' }}>
        <div style={{ border: '1px solid #c7c7c7', padding: 8, background: 'var(--win-panel-bg, #efefef)', color: 'var(--win-text, #111)' }}>{body}</div>
      </div>
      <div ref={buttons} style={{ display: 'flex', justifyContent: 'flex-end', gap: 8, marginTop: 8 }}>
        <button type="button" style={auxButtonStyle(true)} data-testid="gear-window-ok" onClick={() => send(true)}>{t.okGear}</button>
        <button type="button" style={auxButtonStyle(false)} data-testid="gear-window-apply" onClick={() => send(false)}>{t.apply}</button>
        <button type="button" style={auxButtonStyle(false)} data-testid="gear-window-cancel" onClick={() => void closeAuxWindow()}>{t.cancel}</button>
      </div>
    </div>
  );
}
