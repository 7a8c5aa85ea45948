// The toolbar's buttons and the web menu bar's items: labels in both languages, icons and the
// action each one runs. Pure data; the components draw it.

import type { Language } from '../core/textDictionary';
import type { FrameActionId } from './frameActions';

type Label = Readonly<Record<Language, string>>;

export interface ToolbarButton {
  kind: 'button';
  action: FrameActionId;
  label: Label;
  /** A file beside the page. */
  icon: string;
  testId: string;
}

export type ToolbarItem = ToolbarButton | { kind: 'divider' };

/** "Add planet" opens its drop-down of stages rather than running its action directly. */
export const addPlanetButtonTestId = 'action-add-planet';

const button = (action: FrameActionId, en: string, pt: string, icon: string, testId: string): ToolbarButton => ({
  kind: 'button',
  action,
  label: { en, pt },
  icon,
  testId,
});

const divider = { kind: 'divider' } as const;

export const toolbarItems: readonly ToolbarItem[] = [
  button('newProject', 'New project', 'Novo projeto', 'novoproj.png', 'action-new'),
  button('save', 'Save', 'Salvar', 'disquete.svg', 'action-save'),
  button('openProject', 'Open', 'Abrir', 'pasta.svg', 'action-open'),
  divider,
  button('undo', 'Undo', 'Desfazer', 'desfazer.png', 'action-undo'),
  button('redo', 'Redo', 'Refazer', 'refazer.png', 'action-redo'),
  button('frontView', 'Front view', 'Vista frontal', 'frontal.png', 'action-front-view'),
  button('fitToScreen', 'Fit to screen', 'Ajustar à tela', 'zoomfit.png', 'action-fit'),
  divider,
  button('askAddPlanet', 'Add planet', 'Adicionar planeta', 'planeta.png', addPlanetButtonTestId),
  button('addSpeed', 'Add angular velocity', 'Adicionar velocidade angular', 'veloc.png', 'action-add-speed'),
  button('addPlanetary', 'Add planetary', 'Adicionar planetária', 'adplanetaria.png', 'action-add-planetary'),
  button('addCoupling', 'Add coupling', 'Adicionar acoplamento', 'acopla.png', 'action-add-coupling'),
  button('addSpeedRatio', 'Add speed ratio', 'Adicionar relação de velocidades', 'novarel.png', 'action-add-ratio'),
  button('saveRelations', 'Save data', 'Salvar dados', 'salvarmarcha.png', 'action-save-relations'),
  button('gearData', 'Gear data', 'Dados das engrenagens', 'dados.png', 'action-gear-data'),
];

export type MenuName = 'file' | 'tools' | 'help';
export type SubmenuName = 'export' | 'examples' | 'toolsAddPlanet';

export type MenuItem =
  | { kind: 'action'; action: FrameActionId; label: Label; testId: string }
  | { kind: 'submenu'; submenu: SubmenuName; label: Label; testId: string };

export interface Menu {
  name: MenuName;
  label: Label;
  items: readonly MenuItem[];
}

const item = (action: FrameActionId, en: string, pt: string, testId: string): MenuItem => ({ kind: 'action', action, label: { en, pt }, testId });
const submenu = (name: SubmenuName, en: string, pt: string, testId: string): MenuItem => ({ kind: 'submenu', submenu: name, label: { en, pt }, testId });

export const webMenus: readonly Menu[] = [
  {
    name: 'file',
    label: { en: 'File', pt: 'Arquivo' },
    items: [
      item('newProject', 'New', 'Novo', 'menu-file-new'),
      item('openProject', 'Open', 'Abrir', 'menu-file-open'),
      item('save', 'Save', 'Salvar', 'menu-file-save'),
      item('saveAs', 'Save As', 'Salvar como', 'menu-file-save-as'),
      submenu('export', 'Export', 'Exportar', 'menu-file-export'),
      submenu('examples', 'Examples', 'Exemplos', 'menu-file-examples'),
      item('preferences', 'Preferences', 'Preferências', 'menu-file-preferences'),
      item('exit', 'Exit', 'Sair', 'menu-file-exit'),
    ],
  },
  {
    name: 'tools',
    label: { en: 'Tools', pt: 'Ferramentas' },
    items: [
      submenu('toolsAddPlanet', 'Add planet', 'Adicionar planeta', 'menu-tools-add-planet'),
      item('addPlanetary', 'Add planetary stage', 'Adicionar planetária', 'menu-tools-add-planetary'),
      item('addSpeed', 'Add angular velocity', 'Adicionar velocidade angular', 'menu-tools-add-speed'),
      item('gearData', 'Gear profile', 'Perfil das engrenagens', 'menu-tools-gear-profile'),
    ],
  },
  {
    name: 'help',
    label: { en: 'Help', pt: 'Ajuda' },
    items: [
      item('userGuide', "User's guide", 'Guia do usuário', 'menu-help-user-guide'),
      item('about', 'About', 'Sobre', 'menu-help-about'),
    ],
  },
];

export const exportMenuItems: readonly MenuItem[] = [
  item('exportStl', 'Export to STL', 'Exportar para STL', 'menu-export-stl'),
  item('exportDxf', 'Export to DXF 3D', 'Exportar para DXF 3D', 'menu-export-dxf'),
];
