// Texts of the editor's panel arrangement: splitters, drawers, the boxes over the scene and the
// floating panels' title bars.

import type { Language } from '../core/textDictionary';

const pt = {
  resizeLeft: 'Redimensionar painel esquerdo',
  resizeLeftTip: 'Arraste para redimensionar o painel esquerdo',
  resizeResults: 'Redimensionar divisor entre renderização e resultados',
  resizeResultsTip: 'Arraste para redimensionar renderização/resultados',
  editTitle: 'Editar título',
  loadRelation: 'Carregar relação salva',
  editText: 'Editar texto',
  removeRelation: 'Excluir relação',
  panelData: 'Dados',
  panelRender: 'Renderização',
  panelResults: 'Resultados',
  fillCenter: 'Preencher centro',
};

export type LayoutTexts = typeof pt;

const en: LayoutTexts = {
  resizeLeft: 'Resize left panel',
  resizeLeftTip: 'Drag to resize left panel',
  resizeResults: 'Resize render/results divider',
  resizeResultsTip: 'Drag to resize render/results',
  editTitle: 'Edit title',
  loadRelation: 'Load saved relation',
  editText: 'Edit text',
  removeRelation: 'Remove relation',
  panelData: 'Data',
  panelRender: 'Render',
  panelResults: 'Results',
  fillCenter: 'Fill center',
};

export const layoutTexts: Record<Language, LayoutTexts> = { pt, en };

/** The drawer handles' tooltips read the same in both languages. */
export const drawerHandleTip = (open: boolean): string => (open ? 'Arraste para esconder' : 'Arraste para mostrar');
