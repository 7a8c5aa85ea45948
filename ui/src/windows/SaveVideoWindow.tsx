import { useEffect, useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';
import { DecimalInput } from '../editor/components/DecimalInput';
import { getLanguage } from '../core/language';
import { closeAuxWindow, postBusMessage } from './auxBus';
import { auxButtonStyle, auxFieldRowStyle, auxInputStyle, auxLabelStyle, auxPageStyle } from './auxStyles';
import { configureVideoAviEncoder } from '../bridge/nativeCommands';
import { describeError } from '../bridge/shellInvoke';
import { readStoredTheme } from '../bridge/theme';
import { useAuxChannel } from './useAuxChannel';
import { configureFailedAlert, saveVideoTexts } from '../video/saveVideoTexts';
import {
  defaultVideoEncoders,
  defaultVideoRequest,
  normalizeVideoEncoders,
  normalizeVideoRequest,
  parseDurationText,
  readVideoBusMessage,
  type VideoEncoderOption,
  type VideoRequest,
} from '../video/videoRequest';

const fieldsetStyle: CSSProperties = {
  border: '1px solid #bcbcbc',
  // The box keeps its light look in the dark theme too, so its text stays dark.
  background: '#efefef',
  color: '#111',
  padding: 12,
  margin: 0,
  display: 'grid',
  gap: 10,
};

const field = (width: number): CSSProperties => ({ ...auxInputStyle, width, justifySelf: 'end' });

/** The save-video window: the recording settings that the main page sends, sent back on OK. */
export function SaveVideoWindow() {
  const [theme] = useState(readStoredTheme);
  const [lang, setLang] = useState<string>(getLanguage);
  const [encoders, setEncoders] = useState<VideoEncoderOption[]>(() => normalizeVideoEncoders(defaultVideoEncoders));
  const [request, setRequest] = useState<VideoRequest>({ ...defaultVideoRequest });
  const [durationText, setDurationText] = useState(String(defaultVideoRequest.durationSeconds));
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const durationRef = useRef<HTMLInputElement>(null);
  const [statesSeen, setStatesSeen] = useState(0);
  const channel = useAuxChannel({ type: 'video.request' }, (raw) => {
    const message = readVideoBusMessage(raw);
    if (message?.type !== 'video.state') return;
    setLang(message.state.lang);
    setEncoders(message.state.encoders);
    setRequest(message.state.request);
    setDurationText(String(message.state.request.durationSeconds));
    setStatesSeen((n) => n + 1);
  });

  // The window opens with the duration in hand, so Enter answers OK at once and typing replaces it;
  // the main page's state replaces the text, which is then selected again.
  useEffect(() => {
    const duration = durationRef.current;
    if (!duration) return;
    if (statesSeen === 0) duration.focus();
    if (document.activeElement === duration) duration.select();
  }, [statesSeen]);

  const texts = saveVideoTexts(lang);
  const change = (patch: Partial<VideoRequest>) => setRequest((current) => ({ ...current, ...patch }));

  const submit = () => {
    const sent = normalizeVideoRequest(request, encoders);
    postBusMessage(channel.current, { type: 'video.export', request: { ...sent } });
    void closeAuxWindow();
  };
  const typeDuration = (text: string) => {
    setDurationText(text);
    const seconds = parseDurationText(text);
    if (seconds !== null) change({ durationSeconds: seconds });
  };
  const submitOnEnter = (event: KeyboardEvent) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    submit();
  };

  const configure = async () => {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      // False means there is no desktop program to show a dialog: a failure without a text.
      if (!(await configureVideoAviEncoder(request.encoder))) window.alert(configureFailedAlert(lang, ''));
    } catch (error) {
      window.alert(configureFailedAlert(lang, describeError(error) ?? ''));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  return (
    <div style={auxPageStyle(theme)} data-testid="save-video-window">
      <div style={{ display: 'grid', gridTemplateRows: '1fr auto', gap: 10, minHeight: 'calc(100vh - 24px)' }}>
        <fieldset style={fieldsetStyle}>
          <div style={{ fontSize: 15, fontWeight: 'bold' }}>{texts.title}</div>
          <label style={auxFieldRowStyle}>
            <span style={auxLabelStyle}>{texts.duration}</span>
            <DecimalInput
              id="save-video-duration"
              inputRef={durationRef}
              className=""
              min={1}
              max={600}
              step={0.001}
              label={texts.duration}
              style={{ ...field(120), paddingRight: 18 }}
              text={durationText}
              onText={typeDuration}
              onStep={typeDuration}
              onKeyDown={submitOnEnter}
            />
          </label>
          <label style={auxFieldRowStyle}>
            <span style={auxLabelStyle}>{texts.format}</span>
            <select id="save-video-format" style={field(120)} value={request.format}
              onChange={(event) => change({ format: event.target.value === 'avi' ? 'avi' : 'webm' })} onKeyDown={submitOnEnter}>
              <option value="webm">WEBM</option>
              <option value="avi">AVI</option>
            </select>
          </label>
          <label style={auxFieldRowStyle}>
            <span style={auxLabelStyle}>{texts.quality}</span>
            <select id="save-video-quality" style={field(320)} value={request.quality}
              onChange={(event) => change({ quality: event.target.value === 'high' ? 'high' : 'standard' })} onKeyDown={submitOnEnter}>
              <option value="standard">{texts.qualityStandard}</option>
              <option value="high">{texts.qualityHigh}</option>
            </select>
          </label>
          <label style={auxFieldRowStyle}>
            <span style={auxLabelStyle}>{texts.captureArea}</span>
            <select id="save-video-frame-mode" style={field(320)} value={request.frameMode}
              onChange={(event) => change({ frameMode: event.target.value === 'center16x9' ? 'center16x9' : 'render' })} onKeyDown={submitOnEnter}>
              <option value="render">{texts.frameRender}</option>
              <option value="center16x9">{texts.frameCenter}</option>
            </select>
          </label>
          <label style={{ display: 'flex', gap: 8, fontSize: 13, alignItems: 'center' }}>
            <input id="save-video-record-from-start" type="checkbox" checked={request.recordFromStart}
              onChange={(event) => change({ recordFromStart: event.target.checked })} />
            <span>{texts.recordFromStart}</span>
          </label>
          {request.format === 'avi' && (
            <>
              <label style={auxFieldRowStyle}>
                <span style={auxLabelStyle}>{texts.encoder}</span>
                <select id="save-video-encoder" style={field(320)} value={request.encoder}
                  onChange={(event) => change({ encoder: event.target.value === 'x264vfw' ? 'x264vfw' : 'msvc' })} onKeyDown={submitOnEnter}>
                  {encoders.map((encoder) => (
                    <option key={encoder.id} value={encoder.id}>{encoder.label}</option>
                  ))}
                </select>
              </label>
              <div style={auxFieldRowStyle}>
                <span />
                <button type="button" data-testid="save-video-configure" disabled={busy}
                  style={{ ...auxButtonStyle(false), justifySelf: 'start', opacity: busy ? 0.65 : 1, cursor: busy ? 'wait' : undefined }}
                  onClick={() => void configure()}>
                  {texts.configure}
                </button>
              </div>
            </>
          )}
        </fieldset>
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8 }}>
          <button type="button" data-testid="save-video-ok" style={auxButtonStyle(true)} onClick={submit}>{texts.ok}</button>
          <button type="button" data-testid="save-video-cancel" style={auxButtonStyle(false)} onClick={() => void closeAuxWindow()}>{texts.cancel}</button>
        </div>
      </div>
    </div>
  );
}
