import { useEffect, useRef } from 'react';
import { textDictionary, type Language } from '../core/textDictionary';
import type { ExampleId } from '../editor/editorState';
import { exampleIds } from '../editor/examples';
import type { FrameActionId } from './frameActions';
import { exportMenuItems, webMenus, type MenuItem, type MenuName, type SubmenuName } from './frameItems';
import { suppressContextMenu } from './Toolbar';

export interface MenuBarProps {
  lang: Language;
  stageIds: readonly number[];
  openMenu: MenuName | null;
  openSubmenu: SubmenuName | null;
  onOpen: (menu: MenuName | null, submenu: SubmenuName | null) => void;
  onAction: (action: FrameActionId) => void;
  onAddPlanetToStage: (stageId: number) => void;
  onExample: (id: ExampleId) => void;
}

/** Actions that start a dialog or leave the page close the menus before they start. */
const closesFirst: ReadonlySet<FrameActionId> = new Set(['newProject', 'openProject', 'exit', 'userGuide', 'about']);

/** Web mode's own menu bar: File, Tools and Help. No item is ever disabled. */
export function MenuBar({ lang, stageIds, openMenu, openSubmenu, onOpen, onAction, onAddPlanetToStage, onExample }: MenuBarProps) {
  const bar = useRef<HTMLDivElement>(null);
  const words = textDictionary[lang];
  useEffect(() => {
    if (openMenu === null) return;
    const onDown = (e: PointerEvent) => {
      if (!(e.target instanceof Node) || !bar.current?.contains(e.target)) onOpen(null, null);
    };
    document.addEventListener('pointerdown', onDown);
    return () => document.removeEventListener('pointerdown', onDown);
  }, [openMenu, onOpen]);

  const close = () => onOpen(null, null);
  const run = (action: FrameActionId) => {
    if (closesFirst.has(action)) {
      close();
      onAction(action);
    } else {
      onAction(action);
      close();
    }
  };
  const addPlanet = () => {
    if (stageIds.length === 0) close();
    else if (stageIds.length === 1) {
      onAddPlanetToStage(stageIds[0]);
      close();
    } else onOpen(openMenu, openSubmenu === 'toolsAddPlanet' ? null : 'toolsAddPlanet');
  };

  const submenuBody = (name: SubmenuName) => {
    if (name === 'export') {
      return (
        <div className="mb-menu mb-submenu" role="menu">
          {exportMenuItems.map((entry) => entry.kind === 'action' && (
            <button key={entry.testId} type="button" role="menuitem" className="mb-item" data-testid={entry.testId} onClick={() => run(entry.action)}>
              {entry.label[lang]}
            </button>
          ))}
        </div>
      );
    }
    if (name === 'examples') {
      return (
        <div className="mb-menu mb-submenu mb-examples" role="menu">
          {exampleIds.map((id, i) => (
            <button
              key={id}
              type="button"
              role="menuitem"
              className="mb-tile"
              title={words[`ex${i + 1}Title` as 'ex1Title']}
              aria-label={words[`ex${i + 1}` as 'ex1']}
              data-testid={`menu-example-${i + 1}`}
              onClick={() => {
                onExample(id);
                close();
              }}
            >
              <img src={`./ex${i + 1}.png`} alt="" draggable={false} />
            </button>
          ))}
        </div>
      );
    }
    return (
      <div className="mb-menu mb-submenu" role="menu" data-testid="menu-add-planet-stages">
        {stageIds.map((id) => (
          <button key={id} type="button" role="menuitem" className="mb-item" data-testid={`menu-add-planet-stage-${id}`} onClick={() => {
            onAddPlanetToStage(id);
            close();
          }}>
            {`${words.planetary} ${id}`}
          </button>
        ))}
      </div>
    );
  };

  const entry = (menu: MenuName, line: MenuItem) => {
    if (line.kind === 'action') {
      return (
        <button key={line.testId} type="button" role="menuitem" className="mb-item" data-testid={line.testId} onClick={() => run(line.action)}>
          {line.label[lang]}
        </button>
      );
    }
    const hover = line.submenu !== 'toolsAddPlanet';
    return (
      <div
        key={line.testId}
        className="mb-sub-anchor"
        onPointerEnter={hover ? () => onOpen(menu, line.submenu) : undefined}
        onPointerLeave={hover ? () => onOpen(menu, null) : undefined}
      >
        <button
          type="button"
          role="menuitem"
          aria-haspopup="menu"
          aria-expanded={openSubmenu === line.submenu}
          className="mb-item"
          data-testid={line.testId}
          onClick={() => (hover ? onOpen(menu, line.submenu) : addPlanet())}
        >
          <span>{line.label[lang]}</span>
          <span className="mb-mark">▶</span>
        </button>
        {openSubmenu === line.submenu && submenuBody(line.submenu)}
      </div>
    );
  };

  return (
    <div className="mb" ref={bar} role="menubar" data-testid="menu-bar" onContextMenu={suppressContextMenu}>
      {webMenus.map((menu) => (
        <div key={menu.name} className="mb-anchor" onPointerLeave={menu.name === 'file' && openSubmenu ? () => onOpen(openMenu, null) : undefined}>
          <button
            type="button"
            className="mb-trigger"
            aria-haspopup="menu"
            aria-expanded={openMenu === menu.name}
            data-testid={`menu-${menu.name}`}
            onClick={() => onOpen(openMenu === menu.name ? null : menu.name, null)}
          >
            {menu.label[lang]}
          </button>
          {openMenu === menu.name && (
            <div className="mb-menu" role="menu" data-testid={`menu-${menu.name}-items`}>
              {menu.items.map((line) => entry(menu.name, line))}
            </div>
          )}
        </div>
      ))}
    </div>
  );
}
