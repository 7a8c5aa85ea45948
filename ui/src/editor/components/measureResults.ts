// What fitting the scene fraction needs to know of the results panel as drawn.

import { stageCountOfSpeeds, type ResultsMeasure } from '../panelLayout';

/** Null while the panel shows no result rows. */
export function measureResults(panel: HTMLElement, column: HTMLElement, speedIds: Iterable<string>): ResultsMeasure | null {
  const top = panel.querySelector<HTMLElement>('.editor-results-top');
  const rule = panel.querySelector<HTMLElement>('.editor-rule');
  if (!top || !rule) return null;
  const panelTop = panel.getBoundingClientRect().top - panel.scrollTop;
  // The content starts below the heading and its divider: the first error line or the top row.
  const divider = panel.querySelector<HTMLElement>('.editor-divider');
  const first = (divider?.nextElementSibling as HTMLElement | null) ?? top;
  const groups = [...panel.querySelectorAll<HTMLElement>('.editor-speed-group')].map((g) => g.getBoundingClientRect().height);
  return {
    stageCount: stageCountOfSpeeds(speedIds),
    groupHeights: groups,
    topBlockHeight: rule.getBoundingClientRect().bottom - top.getBoundingClientRect().top,
    contentTop: first.getBoundingClientRect().top - panelTop,
    columnHeight: column.getBoundingClientRect().height,
  };
}
