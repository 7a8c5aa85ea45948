// The one number format of the results and the speed inputs.

export type DecimalSeparator = '.' | ',';

// Number.prototype.toFixed takes 0 to 100 digits.
const MAX_DECIMALS = 100;

function wholeDecimals(decimals: number): number {
  if (Number.isNaN(decimals)) return 0;
  return Math.min(MAX_DECIMALS, Math.max(0, Math.round(decimals)));
}

// A computed speed carries noise in its last bits (11/4 may come out as 2.7499999999999964), and a
// typed 1.005 is held just below 1.005. Rounding the value read to this many significant digits
// rounds the number meant rather than its noise.
const MEANT_DIGITS = 12;

/**
 * The digits of a magnitude rounded to `digits` decimals from its reading to MEANT_DIGITS
 * significant digits, halves going up; null when that reading does not reach below the last
 * shown decimal, where the shown digits are simply those of the double.
 */
function meantDigits(magnitude: number, digits: number): string | null {
  const [mantissa, exponent] = magnitude.toExponential(MEANT_DIGITS - 1).split('e');
  const kept = Number(exponent) + 1 + digits;
  if (kept >= MEANT_DIGITS) return null;
  const significant = mantissa.replace('.', '');
  let units = kept > 0 ? Number(significant.slice(0, kept)) : 0;
  if (kept >= 0 && significant[kept] >= '5') units += 1;
  const text = String(units).padStart(digits + 1, '0');
  return digits > 0 ? `${text.slice(0, -digits)}.${text.slice(-digits)}` : text;
}

/**
 * Fixed notation with exactly `decimals` digits of the value meant, halves away from zero; never
 * "-0". Non-finite values are written as they are.
 */
export function formatNumber(value: number, decimals: number, separator: DecimalSeparator = '.'): string {
  if (!Number.isFinite(value)) return String(value);
  const digits = wholeDecimals(decimals);
  let text = meantDigits(Math.abs(value), digits);
  if (text !== null) {
    if (value < 0 && /[1-9]/.test(text)) text = `-${text}`;
  } else if (Math.abs(value) >= 1e21) {
    // toFixed switches to exponent notation here; such doubles are whole numbers.
    text = BigInt(value).toString() + (digits > 0 ? '.' + '0'.repeat(digits) : '');
  } else {
    text = value.toFixed(digits);
  }
  return separator === ',' ? text.replace('.', ',') : text;
}
