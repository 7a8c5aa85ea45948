// What the results panel and the 3D view are given from one outcome of the results road.

import { formatNumber } from '../core/formatNumber';
import { buildVariableOptions } from '../core/memberLabels';
import type { Preferences } from '../core/preferences';
import { textDictionary, type Language } from '../core/textDictionary';
import type { Stage, VariableId } from '../core/train';
import { cappedPlanetCopies } from './corrections';
import { isViewFrozen, type ResultsOutcome } from './results';
import { relationLabel } from './savedRelations';

export interface ErrorLine {
  /** "Error" / "Erro", shown in bold and followed by ":". */
  word: string;
  text: string;
}

export interface RatioCell {
  heading: string;
  /** "<input> / <output>:" in bold, then the value. */
  members: string;
  value: string;
}

export interface SpeedCard {
  id: VariableId;
  label: string;
  speed: string;
}

export interface SpeedGroup {
  stageNumber: number;
  heading: string | null;
  cards: SpeedCard[];
}

export interface ResultsPanelView {
  errors: ErrorLine[];
  /** Null when there is no result: the panel then shows `notCalculated`. */
  ratios: RatioCell[] | null;
  groups: SpeedGroup[];
  /** The one CSS width of every card. */
  cardWidth: string;
  notCalculated: string;
}

type Format = Pick<Preferences, 'decimals' | 'decimalSeparator'>;

const PREFIX = /^(planetária|planetary)\s+\d+\s*[•·-]\s*/i;
const MEMBER = /^omega_([spab])(\d+)(?:_(\d+))?$/;
const KIND_ORDER: Record<string, number> = { s: 0, p: 1, a: 2, b: 3 };

function cardOrder(id: VariableId): { stage: number; kind: number; planet: number } {
  const m = MEMBER.exec(id);
  if (!m) {
    const digits = /^omega_[spab](\d+)/.exec(id);
    return { stage: digits ? Number(digits[1]) : 1, kind: 4, planet: 0 };
  }
  return { stage: Number(m[2]), kind: KIND_ORDER[m[1]], planet: m[3] ? Number(m[3]) : 0 };
}

/**
 * The panel of one outcome. Its members are labelled from the train the outcome was solved for, not
 * from the editor's train now: while typing holds the shown outcome back, the two differ.
 */
export function resultsPanelView(outcome: ResultsOutcome, lang: Language, format: Format): ResultsPanelView {
  const { stages, ratios } = outcome.solvedFrom;
  const words = textDictionary[lang];
  const word = lang === 'en' ? 'Error' : 'Erro';
  const errors: ErrorLine[] = [];
  const { underdeterminedText: under, overdeterminedText: over, errorText } = outcome;
  if (under) errors.push({ word, text: under });
  if (over) errors.push({ word, text: over });
  if (errorText && errorText !== under && errorText !== over) errors.push({ word, text: errorText });

  const view: ResultsPanelView = { errors, ratios: null, groups: [], cardWidth: cardWidth(10), notCalculated: words.notCalculated };
  const result = outcome.result;
  if (!result) return view;

  const number = (v: number) => formatNumber(v, format.decimals, format.decimalSeparator);
  const labels = new Map(buildVariableOptions([...stages], lang).map((o) => [o.id, o.label] as const));
  const labelOf = (id: VariableId) => labels.get(id) ?? id;

  const complete = ratios.filter((r) => r.entrada !== undefined && r.saida !== undefined);
  view.ratios = [];
  for (let i = 0; i < complete.length && i < result.ratios.length; i++) {
    view.ratios.push({
      heading: relationLabel(i + 1, lang, 'result'),
      members: `${labelOf(complete[i].entrada!)} / ${labelOf(complete[i].saida!)}:`,
      value: number(result.ratios[i].value),
    });
  }

  const entries = [...result.velocities].map(([id, value], index) => ({ id, value, index, ...cardOrder(id) }));
  entries.sort((x, y) => x.stage - y.stage || x.kind - y.kind || x.planet - y.planet || x.index - y.index);
  const groups = new Map<number, SpeedGroup>();
  let widest = 10;
  for (const e of entries) {
    let group = groups.get(e.stage);
    if (!group) groups.set(e.stage, (group = { stageNumber: e.stage, heading: null, cards: [] }));
    const card = { id: e.id, label: labelOf(e.id).replace(PREFIX, ''), speed: `${number(e.value)} rpm` };
    widest = Math.max(widest, card.label.length, card.speed.length);
    group.cards.push(card);
  }
  view.groups = [...groups.values()];
  if (view.groups.length > 1) for (const g of view.groups) g.heading = `${words.planetary} ${g.stageNumber}`;
  view.cardWidth = cardWidth(widest);
  return view;
}

const cardWidth = (chars: number) => `calc(${chars + 2}ch + 16px)`;

export interface SceneResultProps {
  stages: Stage[];
  topologyKey: string;
  /** Null while the view is frozen or the system lacks conditions; empty when it has too many. */
  velocities: ReadonlyMap<VariableId, number> | null;
  timeScale: number;
}

export function topologyKey(stages: readonly Stage[]): string {
  return stages
    .map((s) => `${s.id}|${s.solarZ ?? 'null'}|${s.planetsZ.join(',')}|${s.annulusZ ?? 'null'}|${cappedPlanetCopies(s)}`)
    .join('||');
}

export function sceneResultProps(stages: readonly Stage[], outcome: ResultsOutcome, timeScale: number): SceneResultProps {
  const frozen = isViewFrozen(outcome.checks);
  let velocities: ReadonlyMap<VariableId, number> | null = null;
  if (!frozen && outcome.kind === 'solved' && outcome.result) velocities = outcome.result.velocities;
  if (!frozen && outcome.kind === 'overdetermined') velocities = new Map();
  return {
    stages: stages.map((s) => ({ ...s, planetsZ: [...s.planetsZ], planetCopies: s.planetCopies ?? 1 })),
    topologyKey: topologyKey(stages),
    velocities,
    timeScale: frozen ? 0 : timeScale,
  };
}
