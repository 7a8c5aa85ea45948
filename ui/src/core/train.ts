// The train records shared by the whole page, and the ids that name each member.

/** One planetary stage. Tooth counts are not rounded here; see the editor for its corrections. */
export interface Stage {
  id: number;
  solarZ: number | null;
  planetsZ: number[];
  annulusZ: number | null;
  lastSolarZ?: number;
  lastAnnulusZ?: number;
  planetCopies?: number;
}

/** Names the speed of one member: omega_s<n>, omega_a<n>, omega_b<n> or omega_p<n>_<k>. */
export type VariableId = string;

export interface KnownSpeed {
  var?: VariableId;
  value: number;
}

export interface Coupling {
  a?: VariableId;
  b?: VariableId;
}

/** Wanted ratio: speed of `entrada` (input) over speed of `saida` (output). */
export interface SpeedRatio {
  entrada?: VariableId;
  saida?: VariableId;
}

export type MemberKind = 'sun' | 'ring' | 'carrier' | 'planet';

export const sunVariableId = (stageId: number): VariableId => `omega_s${stageId}`;
export const ringVariableId = (stageId: number): VariableId => `omega_a${stageId}`;
export const carrierVariableId = (stageId: number): VariableId => `omega_b${stageId}`;
export const planetVariableId = (stageId: number, position: number): VariableId =>
  `omega_p${stageId}_${position}`;

export interface ParsedVariableId {
  kind: MemberKind;
  stageId: number;
  /** 1-based planet position; only for planets. */
  planet?: number;
}

const SUN_ID = /^omega_s(\d+)$/;
const RING_ID = /^omega_a(\d+)$/;
const CARRIER_ID = /^omega_b(\d+)$/;
const PLANET_ID = /^omega_p(\d+)_(\d+)$/;

/** Reads a member id; null when the text is not one of the four forms. */
export function parseVariableId(id: string): ParsedVariableId | null {
  let m = SUN_ID.exec(id);
  if (m) return { kind: 'sun', stageId: Number(m[1]) };
  m = RING_ID.exec(id);
  if (m) return { kind: 'ring', stageId: Number(m[1]) };
  m = CARRIER_ID.exec(id);
  if (m) return { kind: 'carrier', stageId: Number(m[1]) };
  m = PLANET_ID.exec(id);
  if (m) return { kind: 'planet', stageId: Number(m[1]), planet: Number(m[2]) };
  return null;
}

/** The first run of digits in any id is its stage number; null when there is none. */
export function stageNumberOfId(id: string): number | null {
  const m = /\d+/.exec(id);
  return m ? Number(m[0]) : null;
}
