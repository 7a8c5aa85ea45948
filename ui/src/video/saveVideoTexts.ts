// The texts of the save-video window: English for "en", Portuguese otherwise.

export interface SaveVideoTexts {
  title: string;
  duration: string;
  format: string;
  quality: string;
  qualityStandard: string;
  qualityHigh: string;
  captureArea: string;
  frameRender: string;
  frameCenter: string;
  recordFromStart: string;
  encoder: string;
  configure: string;
  configureFailed: string;
  ok: string;
  cancel: string;
}

const en: SaveVideoTexts = {
  title: 'Save video',
  duration: 'Duration (seconds)',
  format: 'Format',
  quality: 'Quality',
  qualityStandard: 'Standard (720p, lower bitrate)',
  qualityHigh: 'High (1080p, higher bitrate)',
  captureArea: 'Capture area',
  frameRender: 'Render size (current window)',
  frameCenter: 'Centered 16:9 area',
  recordFromStart: 'Record from start',
  encoder: 'Video encoder',
  configure: 'Configure encoder',
  configureFailed: 'Could not open encoder settings.',
  ok: 'OK',
  cancel: 'Cancel',
};

const pt: SaveVideoTexts = {
  title: 'Salvar vídeo',
  duration: 'Duração (segundos)',
  format: 'Formato',
  quality: 'Qualidade',
  qualityStandard: 'Padrão (720p, menor bitrate)',
  qualityHigh: 'Alta (1080p, maior bitrate)',
  captureArea: 'Área de captura',
  frameRender: 'Tamanho da renderização (janela atual)',
  frameCenter: 'Área central 16:9',
  recordFromStart: 'Gravar do início',
  encoder: 'Codificador de vídeo',
  configure: 'Configurar codificador',
  configureFailed: 'Não foi possível abrir as configurações do codificador.',
  ok: 'Ok',
  cancel: 'Cancelar',
};

export const saveVideoTexts = (lang: string): SaveVideoTexts => (lang === 'en' ? en : pt);

/** The alert of a settings dialog that could not be shown; a failure without a text reads "Error". */
export const configureFailedAlert = (lang: string, detail: string): string =>
  `${saveVideoTexts(lang).configureFailed}\n${detail.trim() === '' ? 'Error' : detail.trim()}`;
