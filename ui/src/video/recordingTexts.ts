// What a recording says to the user, in the page's two languages. The native side's own texts reach
// the user unchanged (in English) as the second line of the failure alert.

import type { Language } from '../core/textDictionary';

export interface RecordingTexts {
  desktopOnly: string;
  canvasNotReady: string;
  failed: string;
  unknownError: string;
  recording: string;
  cancel: string;
  videoContext: string;
  mediaRecorderFailed: string;
  noVideoData: string;
  saveFailed: string;
}

/** The failures of a road that hands frames to a native encoding session. */
export interface FrameRoadTexts {
  captureContext: string;
  startFailed: string;
  encodeFrame: string;
  noFrames: string;
  appendFailed: string;
  finishFailed: string;
}

export const recordingTexts: Readonly<Record<Language, RecordingTexts>> = {
  en: {
    desktopOnly: 'Video export is only available in desktop mode.',
    canvasNotReady: 'Render canvas is not ready.',
    failed: 'Failed to export video.',
    unknownError: 'Unknown error.',
    recording: 'Recording',
    cancel: 'Cancel',
    videoContext: 'Could not initialize video capture context.',
    mediaRecorderFailed: 'MediaRecorder failed.',
    noVideoData: 'Video capture produced no data.',
    saveFailed: 'Could not save the recorded video file.',
  },
  pt: {
    desktopOnly: 'A exportação de vídeo só está disponível no modo desktop.',
    canvasNotReady: 'A área de renderização ainda não está pronta.',
    failed: 'Falha ao exportar vídeo.',
    unknownError: 'Erro desconhecido.',
    recording: 'Gravando',
    cancel: 'Cancelar',
    videoContext: 'Não foi possível inicializar o contexto de captura de vídeo.',
    mediaRecorderFailed: 'MediaRecorder failed.',
    noVideoData: 'A captura de vídeo não gerou dados.',
    saveFailed: 'Não foi possível salvar o arquivo de vídeo gravado.',
  },
};

export const aviRoadTexts: Readonly<Record<Language, FrameRoadTexts>> = {
  en: {
    captureContext: 'Could not initialize frame capture context.',
    startFailed: 'Could not start AVI export session.',
    encodeFrame: 'Could not encode captured frame.',
    noFrames: 'AVI capture produced no frames.',
    appendFailed: 'Could not append captured frame to AVI stream.',
    finishFailed: 'Could not finalize AVI export.',
  },
  pt: {
    captureContext: 'Não foi possível inicializar o contexto de captura de frames.',
    startFailed: 'Não foi possível iniciar a sessão de exportação AVI.',
    encodeFrame: 'Não foi possível codificar o frame capturado.',
    noFrames: 'A captura AVI não gerou frames.',
    appendFailed: 'Não foi possível adicionar o frame capturado ao fluxo AVI.',
    finishFailed: 'Não foi possível finalizar a exportação AVI.',
  },
};

/** The desktop program's own WebM road, where the page's browser records no WebM. */
export const nativeWebmRoadTexts: Readonly<Record<Language, FrameRoadTexts>> = {
  en: {
    ...aviRoadTexts.en,
    startFailed: 'Could not start WebM export session.',
    noFrames: 'WebM capture produced no frames.',
    appendFailed: 'Could not append captured frame to WebM stream.',
    finishFailed: 'Could not finalize WebM export.',
  },
  pt: {
    ...aviRoadTexts.pt,
    startFailed: 'Não foi possível iniciar a sessão de exportação WebM.',
    noFrames: 'A captura WebM não gerou frames.',
    appendFailed: 'Não foi possível adicionar o frame capturado ao fluxo WebM.',
    finishFailed: 'Não foi possível finalizar a exportação WebM.',
  },
};

/** The alert of a failed recording: the heading, then the failure's own text or "Unknown error.". */
export const recordingFailureAlert = (lang: Language, detail: string | null): string =>
  `${recordingTexts[lang].failed}\n${detail ?? recordingTexts[lang].unknownError}`;
