// Texts of the editor's forms and action bar that the shared dictionary does not hold.

import type { Language } from '../core/textDictionary';
import type { DimensionUnit, GearPitchStandard } from '../core/units';

const pt = {
  gearData: 'Dados das Engrenagens',
  couplingsSuffix: ' (ωA = ωB)',
  ratioHeading: 'Relação',
  error: 'Erro',
  planetsOnly: 'só planetas',
  teethDepth: 'Profundidade dos dentes',
  stub: 'Rebaixado',
  fullDepth: 'Padronizado',
  undercutting: 'Adelgaçamento (interferência)',
  sameData: 'Dados iguais para todas as planetárias',
  enabled: 'Ativado',
  disabled: 'Desativado',
  apply: 'Aplicar',
  reset: 'Redefinir',
  close: 'Fechar',
  teethPer: 'dentes',
  inchUnit: 'pol',
  newProject: 'Novo projeto',
  save: 'Salvar',
  open: 'Abrir',
  undo: 'Desfazer',
  redo: 'Refazer',
  addSpeed: 'Adicionar velocidade angular',
  addPlanetary: 'Adicionar planetária',
  addCoupling: 'Adicionar acoplamento',
  addSpeedRatio: 'Adicionar relação de velocidades',
  gearDataButton: 'Dados das engrenagens',
  language: 'Idioma',
  scene: 'Vista 3D',
  sceneUnavailable: 'Não foi possível mostrar a vista 3D neste navegador; o restante do editor funciona normalmente.',
} as const;

export type FormTextKey = keyof typeof pt;

const en: Readonly<Record<FormTextKey, string>> = {
  gearData: 'Gear data',
  couplingsSuffix: ' (ωA = ωB)',
  ratioHeading: 'Ratio',
  error: 'Error',
  planetsOnly: 'Planets only',
  teethDepth: 'Teeth depth',
  stub: 'Stub',
  fullDepth: 'Full depth',
  undercutting: 'Undercutting (interference)',
  sameData: 'Same data for all planetaries',
  enabled: 'Enabled',
  disabled: 'Disabled',
  apply: 'Apply',
  reset: 'Reset',
  close: 'Close',
  teethPer: 'teeth',
  inchUnit: 'in',
  newProject: 'New project',
  save: 'Save',
  open: 'Open',
  undo: 'Undo',
  redo: 'Redo',
  addSpeed: 'Add angular velocity',
  addPlanetary: 'Add planetary',
  addCoupling: 'Add coupling',
  addSpeedRatio: 'Add speed ratio',
  gearDataButton: 'Gear data',
  language: 'Language',
  scene: '3D view',
  sceneUnavailable: 'The 3D view could not be shown in this browser; the rest of the editor works as usual.',
};

export const formTexts: Readonly<Record<Language, Readonly<Record<FormTextKey, string>>>> = { pt, en };

/** "mm", or "pol" / "in". */
export const unitText = (unit: DimensionUnit, lang: Language): string => (unit === 'in' ? formTexts[lang].inchUnit : 'mm');

/** A length label: the field's word, then the unit in brackets. */
export const lengthLabel = (word: string, unit: DimensionUnit, lang: Language): string => `${word} (${unitText(unit, lang)})`;

/** "Módulo (mm)", or "Passo diametral (dentes/pol)" and the like. */
export function sizeLabel(standard: GearPitchStandard, unit: DimensionUnit, lang: Language): string {
  if (standard === 'module') return `${lang === 'en' ? 'Module' : 'Módulo'} (${unitText(unit, lang)})`;
  return `${lang === 'en' ? 'Diametral pitch' : 'Passo diametral'} (${formTexts[lang].teethPer}/${unitText(unit, lang)})`;
}
