// Whether one stage can be built from its tooth counts alone, and with what kind of carrier.

import { chainProblem, tightestShutWindow } from './chainFit';
import { computePlanetLayout, pitchRadius, pitchRadiusPerTooth, sunRingChain } from './layout';

export type AssemblyKind = 'impossivel' | 'aberta' | 'reto' | 'curvo';

export interface AssemblyCheck {
  tipo: AssemblyKind;
  /** False exactly when `tipo` is "impossivel". */
  valido: boolean;
  mensagem: string;
  mensagem_en: string;
}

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

// A count that is not a number has no size, so it shuts every window it takes part in.
const pitchOf = (z: number): number => (Number.isFinite(z) ? pitchRadius(z) : Number.NaN);

/**
 * Whether the chain of two planets or more can stand between the sun and the ring, each planet
 * meshing its neighbours, laid out as the planet layout lays it; null when it can.
 */
function chainDoesNotStand(solarZ: number, planetsZ: readonly number[], annulusZ: number): AssemblyCheck | null {
  const chain = sunRingChain({ Rs: pitchOf(solarZ), Ra: pitchOf(annulusZ), planetsR: planetsZ.map(pitchOf) });
  const ring = plainNumber(annulusZ);
  const shut = tightestShutWindow(chain);
  if (shut) {
    // Whole teeth read as whole numbers; the noise of the radii must not show.
    const need = plainNumber(Number((shut.ringNeeded / pitchRadiusPerTooth).toFixed(6)));
    const planet = shut.planet + 1;
    return impossible(
      `Montagem impossível: o planeta ${planet} não cabe entre a solar e o anelar; o anelar precisa de pelo menos ${need} dentes (atual: ${ring}).`,
      `Impossible assembly: planet ${planet} does not fit between the sun and the ring; the ring needs at least ${need} teeth (current: ${ring}).`,
    );
  }
  const layout = computePlanetLayout({ solarZ, planetsZ, annulusZ });
  const problem = chainProblem(chain, layout.positions);
  if (problem === null) return null;
  if (problem.kind === 'planetsCollide') {
    const [a, b] = problem.planets.map((k) => k + 1);
    return impossible(
      `Montagem impossível: os planetas ${a} e ${b} da cadeia se chocam entre a solar e o anelar.`,
      `Impossible assembly: planets ${a} and ${b} of the chain run into each other between the sun and the ring.`,
    );
  }
  return impossible(
    'Montagem impossível: a cadeia de planetas não fecha entre a solar e o anelar.',
    'Impossible assembly: the planet chain cannot close between the sun and the ring.',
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

  if (Nr <= limit) {
    const refused = chainDoesNotStand(Ns, planets, Nr);
    if (refused) return refused;
  }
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
