// The labels by which the editor offers and the results name every member of the train.

import { textDictionary, type Language } from './textDictionary';
import {
  carrierVariableId,
  planetVariableId,
  ringVariableId,
  stageNumberOfId,
  sunVariableId,
  type Stage,
  type VariableId,
} from './train';

export interface VariableOption {
  id: VariableId;
  label: string;
}

// Made at the first sort that compares two labels: a collator loads its locale's data, which the
// page's start-up would otherwise pay for, though a train of one planet per stage never needs it.
const collators: Partial<Record<Language, Intl.Collator>> = {};
const collatorFor = (language: Language): Intl.Collator =>
  (collators[language] ??= new Intl.Collator(language === 'en' ? 'en-US' : 'pt-BR', { numeric: false }));

const KIND_ORDER = { sun: 0, carrier: 1, ring: 2, planet: 3 } as const;

interface Entry extends VariableOption {
  stageNumber: number;
  kindOrder: number;
}

/** Every member of the train in display order: by stage, then sun, carrier, ring, planets. */
export function buildVariableOptions(stages: readonly Stage[], lang: Language): VariableOption[] {
  const language: Language = lang === 'en' ? 'en' : 'pt';
  const words = textDictionary[language];
  const list = Array.isArray(stages) ? stages : [];
  const singleStage = list.length === 1;
  const entries: Entry[] = [];

  for (const stage of list) {
    if (!stage) continue;
    const prefix = singleStage ? '' : `${words.planetary} ${stage.id} • `;
    const add = (id: VariableId, kind: keyof typeof KIND_ORDER, word: string) => {
      // Ids without a stage number (a stage id that is not a number) sort after every stage.
      const stageNumber = stageNumberOfId(id) ?? Number.POSITIVE_INFINITY;
      entries.push({ id, label: prefix + word, stageNumber, kindOrder: KIND_ORDER[kind] });
    };
    if (stage.solarZ != null) add(sunVariableId(stage.id), 'sun', words.solar);
    add(carrierVariableId(stage.id), 'carrier', words.arm);
    if (stage.annulusZ != null) add(ringVariableId(stage.id), 'ring', words.annulus);
    const planetCount = Array.isArray(stage.planetsZ) ? stage.planetsZ.length : 0;
    for (let k = 1; k <= planetCount; k++) {
      add(planetVariableId(stage.id, k), 'planet', planetCount === 1 ? words.planet : `${words.planet} ${k}`);
    }
  }

  entries.sort(
    (x, y) =>
      x.stageNumber - y.stageNumber || x.kindOrder - y.kindOrder || collatorFor(language).compare(x.label, y.label),
  );
  return entries.map(({ id, label }) => ({ id, label }));
}
