// Whether one stage can be built from its tooth counts alone, and with what kind of carrier.

export type AssemblyKind = 'impossivel' | 'aberta' | 'reto' | 'curvo';

export interface AssemblyCheck {
  tipo: AssemblyKind;
  /** False exactly when `tipo` is "impossivel". */
  valido: boolean;
  mensagem: string;
  mensagem_en: string;
}

/** The turn between links of a chain of three planets or more never passes this (see the planet layout). */
export const MAX_CHAIN_TURN = 0.9 * Math.PI;

const verdict = (tipo: AssemblyKind, mensagem: string, mensagem_en: string): AssemblyCheck => ({
  tipo,
  valido: tipo !== 'impossivel',
  mensagem,
  mensagem_en,
});

const impossible = (pt: string, en: string) => verdict('impossivel', pt, en);

/** Plain decimal digits, never exponent notation, so huge and tiny counts still read as numbers. */
export function plainNumber(n: number): string {
  const text = String(n);
  if (!text.includes('e')) return text;
  return n.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
}

const roundHalfUp = (x: number) => Math.floor(x + 0.5);

/** Planet sets in orbit: rounded, at least 1; zero, none or a value that is not a number count as 1. */
function orbitingSets(copies: number | null | undefined): number {
  if (typeof copies !== 'number' || !Number.isFinite(copies)) return 1;
  return Math.max(1, roundHalfUp(copies));
}

/**
 * Smallest ring, in teeth, that a chain of two planets or more can still join to the sun, under the
 * planet layout's rules: planet 1 meshes the sun, each planet meshes the next, the last meshes the
 * ring. Working in teeth (every pitch radius is 0.6 per tooth) the links from the centre are
 * Ns + Np1, then Np_k + Np_k+1; the last planet's centre must sit Nr - Np_last from the centre.
 * Two planets may fold by any angle, so their reach goes down to |Ns - Np2|; longer chains turn by one
 * constant angle of at most 0.9 pi per link, so their reach goes down to the smallest distance such a
 * chain makes, found numerically. The answer is exact (not rounded) for two planets.
 */
export function smallestReachableRing(solarZ: number, planetsZ: readonly number[]): number {
  const n = planetsZ.length;
  const last = planetsZ[n - 1];
  if (n === 2) return last + Math.abs(solarZ - last);
  const links = new Array<number>(n);
  links[0] = solarZ + planetsZ[0];
  for (let k = 1; k < n; k++) links[k] = planetsZ[k - 1] + planetsZ[k];
  if (!links.every(Number.isFinite)) return NaN;
  return last + smallestConstantTurnReach(links);
}

function constantTurnReach(links: readonly number[], theta: number): number {
  let x = 0;
  let y = 0;
  for (let k = 0; k < links.length; k++) {
    x += links[k] * Math.cos(k * theta);
    y += links[k] * Math.sin(k * theta);
  }
  return Math.hypot(x, y);
}

// The reach is a trigonometric polynomial in the turn; a fine scan finds the basin of its smallest
// value and a golden-section search settles it.
const REACH_SAMPLES = 720;
const REFINE_ROUNDS = 80;

function smallestConstantTurnReach(links: readonly number[]): number {
  const step = MAX_CHAIN_TURN / REACH_SAMPLES;
  let best = 0;
  let bestReach = Infinity;
  for (let i = 0; i <= REACH_SAMPLES; i++) {
    const r = constantTurnReach(links, i * step);
    if (r < bestReach) {
      bestReach = r;
      best = i;
    }
  }
  let lo = Math.max(0, best - 1) * step;
  let hi = Math.min(REACH_SAMPLES, best + 1) * step;
  const g = (Math.sqrt(5) - 1) / 2;
  for (let round = 0; round < REFINE_ROUNDS; round++) {
    const a = hi - g * (hi - lo);
    const b = lo + g * (hi - lo);
    if (constantTurnReach(links, a) < constantTurnReach(links, b)) hi = b;
    else lo = a;
  }
  return Math.min(bestReach, constantTurnReach(links, (lo + hi) / 2));
}

/** Whole teeth the ring needs so the chain reaches it; null when the ring is big enough. */
function missingReach(solarZ: number, planetsZ: readonly number[], annulusZ: number): number | null {
  const bound = smallestReachableRing(solarZ, planetsZ);
  // The numeric minimum carries rounding noise; an exact whole bound must not round up past itself.
  const need = planetsZ.length === 2 ? Math.ceil(bound) : Math.ceil(bound - 1e-9 * Math.max(1, Math.abs(bound)));
  return annulusZ >= need ? null : need;
}

function chainTooShort(need: number, annulusZ: number): AssemblyCheck {
  return impossible(
    `Montagem impossível: a cadeia de planetas não alcança o anelar; ele precisa de pelo menos ${plainNumber(need)} dentes (atual: ${plainNumber(annulusZ)}).`,
    `Impossible assembly: the planet chain cannot reach the ring; it needs at least ${plainNumber(need)} teeth (current: ${plainNumber(annulusZ)}).`,
  );
}

function checkWithoutSun(planetsZ: readonly number[], annulusZ: number, copies: number): AssemblyCheck {
  const open = verdict('aberta', 'Sem solar (estágio aberto para acoplamentos).', 'No sun gear (stage open for couplings).');
  if (planetsZ.length === 0) return open;
  const n = orbitingSets(copies);
  const R = Math.abs(annulusZ);
  const d = Math.abs(planetsZ[planetsZ.length - 1]);
  const ring = plainNumber(annulusZ);
  if (n === 1) {
    // Written so that a count that is not a number fails as well.
    if (R > d) return open;
    return impossible(
      `Montagem impossível: anelar (${ring}) deve ser maior que o planeta de contato (${plainNumber(d)}).`,
      `Impossible assembly: ring (${ring}) must be larger than the contact planet (${plainNumber(d)}).`,
    );
  }
  const h = Math.sin(Math.PI / n);
  const need = !Number.isFinite(h) || h <= 1e-6 ? Infinity : Math.ceil(d * (1 + 1 / h));
  if (R >= need) return open;
  return impossible(
    `Montagem impossível: para ${plainNumber(n)} planetas em órbita, o anelar precisa de pelo menos ${plainNumber(need)} dentes (atual: ${ring}).`,
    `Impossible assembly: with ${plainNumber(n)} orbiting planets, the ring needs at least ${plainNumber(need)} teeth (current: ${ring}).`,
  );
}

/**
 * Checks one stage: sun teeth or null, planet teeth from the sun outwards, ring teeth or null, and the
 * planet sets in orbit (default 1). Never throws; a count that is not a number never passes where it
 * is compared.
 */
export function checkPlanetaryAssembly(
  solarZ: number | null | undefined,
  planetsZ: readonly number[] | null | undefined,
  annulusZ: number | null | undefined,
  copies: number | null | undefined = 1,
): AssemblyCheck {
  const planets: readonly number[] = Array.isArray(planetsZ) ? planetsZ : [];
  const hasSun = solarZ !== null && solarZ !== undefined;
  const hasRing = annulusZ !== null && annulusZ !== undefined;

  if (hasSun && hasRing && planets.length === 0) {
    return impossible(
      'Montagem impossível: é necessário pelo menos uma engrenagem planeta entre engrenagens Solar e Anelar.',
      'Impossible assembly: at least one planet gera is required between Sun and Ring gears.',
    );
  }
  if (!hasRing) return verdict('aberta', 'Sem engrenagem anelar (estágio aberto).', 'No ring gear (open stage).');
  if (!hasSun) return checkWithoutSun(planets, annulusZ, copies ?? 1);

  const Ns = solarZ;
  const Nr = annulusZ;
  const ring = plainNumber(Nr);

  if (planets.length === 1) {
    const required = Ns + 2 * planets[0];
    const shown = plainNumber(required);
    if (Nr === required) {
      return verdict('reto', `Braço reto: Na = Ns + 2×Np = ${shown}.`, `Straight carrier: Nr = Ns + 2×Np = ${shown}.`);
    }
    return impossible(
      `Montagem impossível: para 1 planeta, é obrigatório Na = Ns + 2×Np = ${shown}.`,
      `Impossible assembly: for 1 planet, it's mandatory Nr = Ns + 2×Np = ${shown}.`,
    );
  }

  const limit = Ns + 2 * planets.reduce((sum, z) => sum + z, 0);
  const shownLimit = plainNumber(limit);
  const two = planets.length === 2;

  if (Nr === limit) {
    return two
      ? verdict(
          'reto',
          `Na = ${ring} (atinge o limite Ns + 2×(Np1+Np2) = ${shownLimit}).`,
          `Nr = ${ring} (meets the limit Ns + 2×(Np1+Np2) = ${shownLimit}).`,
        )
      : verdict(
          'reto',
          `Braço reto: Na = ${ring}, limite Ns + 2×∑Np = ${shownLimit}.`,
          `Straight carrier: Nr = ${ring}, limit Ns + 2×∑Np = ${shownLimit}.`,
        );
  }
  if (Nr < limit) {
    const need = missingReach(Ns, planets, Nr);
    if (need !== null) return chainTooShort(need, Nr);
    return two
      ? verdict(
          'curvo',
          `Na = ${ring} (abaixo do limite Ns + 2×(Np1+Np2) = ${shownLimit}).`,
          `Nr = ${ring} (below the limit Ns + 2×(Np1+Np2) = ${shownLimit}).`,
        )
      : verdict(
          'curvo',
          `Braço curvo: Na = ${ring}, limite Ns + 2×∑Np = ${shownLimit}.`,
          `Stepped carrier: Nr = ${ring}, limit Ns + 2×∑Np = ${shownLimit}.`,
        );
  }
  // Above the limit, or counts that cannot be compared at all.
  return two
    ? impossible(
        `Montagem impossível: Na = ${ring} maior que o limite Ns + 2×(Np1+Np2) = ${shownLimit}.`,
        `Assembly impossible: Nr = ${ring} exceeds the limit Ns + 2×(Np1+Np2) = ${shownLimit}.`,
      )
    : impossible(
        `Montagem impossível: Na = ${ring} maior que o limite Ns + 2×∑Np = ${shownLimit}.`,
        `Impossible assembly: Nr = ${ring} exceeds the limit Ns + 2×∑Np = ${shownLimit}.`,
      );
}
