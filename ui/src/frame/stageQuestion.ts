// The question "which stage gets the new planet?" asked through the browser's prompt.

import type { Language } from '../core/textDictionary';

const texts = {
  en: {
    select: 'Select the stage to add a planet:',
    stage: 'Stage',
    enter: 'Enter the stage number:',
    invalid: 'Invalid stage. Please select one of the listed stages.',
  },
  pt: {
    select: 'Selecione a planetária para adicionar um planeta:',
    stage: 'Planetária',
    enter: 'Digite o número da planetária:',
    invalid: 'Planetária inválida. Selecione uma das planetárias listadas.',
  },
} as const;

export const invalidStageText = (lang: Language): string => texts[lang].invalid;

/** The prompt's four lines: the question, the eligible stages, an empty line, the request. */
export function stageQuestionText(eligible: readonly number[], lang: Language): string {
  const t = texts[lang];
  return [t.select, eligible.map((id) => `${t.stage} ${id}`).join(', '), '', t.enter].join('\n');
}

export type StageAnswer = { kind: 'cancelled' } | { kind: 'invalid' } | { kind: 'stage'; stageId: number };

/** The prompt's answer read as a number (an empty answer reads as 0) and checked against the eligible stages. */
export function readStageAnswer(answer: string | null, eligible: readonly number[]): StageAnswer {
  if (answer === null) return { kind: 'cancelled' };
  const value = Number(answer.trim());
  if (!Number.isFinite(value) || !eligible.includes(value)) return { kind: 'invalid' };
  return { kind: 'stage', stageId: value };
}
