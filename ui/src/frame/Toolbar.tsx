import { useEffect, useLayoutEffect, useRef } from 'react';
import { textDictionary, type Language } from '../core/textDictionary';
import { frameActions, stageMayTakePlanet, type EditorFacts, type FrameActionId } from './frameActions';
import { addPlanetButtonTestId, toolbarItems, type ToolbarButton } from './frameItems';
import { placeToolbarFloaters } from './toolbarFloaters';

export interface ToolbarProps {
  lang: Language;
  facts: EditorFacts;
  dropDownOpen: boolean;
  onDropDownOpenChange: (open: boolean) => void;
  onAction: (action: FrameActionId) => void;
  onAddPlanetToStage: (stageId: number) => void;
  /** The menus close before any toolbar action. */
  onBeforeAction: () => void;
  compact: boolean;
}

/** The row of icon buttons above the editor, with the add-planet drop-down of stages. */
export function Toolbar({ lang, facts, dropDownOpen, onDropDownOpenChange, onAction, onAddPlanetToStage, onBeforeAction, compact }: ToolbarProps) {
  const addPlanetItem = useRef<HTMLDivElement>(null);
  const bar = useRef<HTMLDivElement>(null);
  // The tooltips and the compact drop-down follow their buttons wherever they move.
  useLayoutEffect(() => {
    const el = bar.current;
    if (!el) return;
    const place = () => placeToolbarFloaters(el);
    place();
    // Caught on the way down: the row's own scrolling and the page's both move the buttons.
    window.addEventListener('scroll', place, { passive: true, capture: true });
    window.addEventListener('resize', place);
    return () => {
      window.removeEventListener('scroll', place, { capture: true });
      window.removeEventListener('resize', place);
    };
  }, [compact, dropDownOpen, lang, facts.stageIds]);
  useEffect(() => {
    if (!dropDownOpen) return;
    const onDown = (e: PointerEvent) => {
      if (!(e.target instanceof Node) || !addPlanetItem.current?.contains(e.target)) onDropDownOpenChange(false);
    };
    document.addEventListener('pointerdown', onDown);
    return () => document.removeEventListener('pointerdown', onDown);
  }, [dropDownOpen, onDropDownOpenChange]);

  const addPlanet = () => {
    const ids = facts.stageIds;
    if (ids.length === 0) return;
    if (ids.length === 1) {
      onDropDownOpenChange(false);
      onAddPlanetToStage(ids[0]);
      return;
    }
    onDropDownOpenChange(!dropDownOpen);
  };

  const draw = (item: ToolbarButton) => {
    const disabled = !frameActions[item.action].enabled(facts);
    const label = item.label[lang];
    const isAddPlanet = item.testId === addPlanetButtonTestId;
    const node = (
      <button
        type="button"
        className="tb-btn"
        aria-label={label}
        data-testid={item.testId}
        disabled={disabled}
        aria-haspopup={isAddPlanet ? 'menu' : undefined}
        aria-expanded={isAddPlanet ? dropDownOpen : undefined}
        // A mouse click leaves no tooltip behind: the focus it gives is not keyboard focus.
        onMouseDown={(e) => e.currentTarget.classList.add('tb-clicked')}
        onPointerEnter={() => bar.current && placeToolbarFloaters(bar.current)}
        onFocus={() => bar.current && placeToolbarFloaters(bar.current)}
        onBlur={(e) => e.currentTarget.classList.remove('tb-clicked')}
        onClick={() => {
          onBeforeAction();
          if (isAddPlanet) addPlanet();
          else onAction(item.action);
        }}
      >
        <img src={`./${item.icon}`} alt="" draggable={false} className="tb-icon" />
        <span className="tb-tip" role="tooltip">{label}</span>
      </button>
    );
    if (!isAddPlanet) return <div key={item.testId} className="tb-item">{node}</div>;
    return (
      <div key={item.testId} className="tb-item" ref={addPlanetItem}>
        {node}
        {dropDownOpen && facts.stageIds.length > 1 && (
          <div className="tb-dropdown" role="menu" data-testid="add-planet-dropdown">
            {facts.stageIds.map((id) => (
              <button
                key={id}
                type="button"
                role="menuitem"
                data-testid={`add-planet-stage-${id}`}
                disabled={!stageMayTakePlanet(facts, id)}
                onClick={() => {
                  onDropDownOpenChange(false);
                  onAddPlanetToStage(id);
                }}
              >
                {`${textDictionary[lang].planetary} ${id}`}
              </button>
            ))}
          </div>
        )}
      </div>
    );
  };

  return (
    <div ref={bar} className={compact ? 'tb tb-compact' : 'tb'} role="toolbar" data-testid="toolbar" onContextMenu={suppressContextMenu}>
      {toolbarItems.map((item, i) => (item.kind === 'divider' ? <span key={`d${i}`} className="tb-divider" /> : draw(item)))}
    </div>
  );
}

export function suppressContextMenu(e: { preventDefault(): void; stopPropagation(): void }): void {
  e.preventDefault();
  e.stopPropagation();
}
