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
 * A magnitude in units of the last shown decimal, rounded from its reading to MEANT_DIGITS
 * significant digits with halves going up; -1 when that reading does not reach below the last
 * shown decimal, where the shown digits are simply those of the double.
 */
function meantUnits(magnitude: number, digits: number): number {
  // Far from a half, neither the noise nor the reading can move the rounding (each shifts the value
  // by less than 6e-12 of it), so the double decides, without any text.
  const scaled = magnitude * 10 ** digits;
  const whole = Math.floor(scaled);
  const fraction = scaled - whole;
  if (Math.abs(fraction - 0.5) > 1e-11 * scaled) return fraction > 0.5 ? whole + 1 : whole;
  // "d.ddddddddddde±x": the first digit, the point, the other eleven, then the exponent.
  const text = magnitude.toExponential(MEANT_DIGITS - 1);
  const kept = Number(text.slice(MEANT_DIGITS + 2)) + 1 + digits;
  if (kept >= MEANT_DIGITS) return -1;
  if (kept < 0) return 0;
  const units = kept > 0 ? Number(text[0] + text.slice(2, kept + 1)) : 0;
  return text.charCodeAt(kept > 0 ? kept + 1 : 0) >= 53 /* "5" */ ? units + 1 : units;
}

function fixedText(units: number, digits: number): string {
  const whole = String(units);
  if (digits === 0) return whole;
  const padded = whole.length > digits ? whole : '0'.repeat(digits + 1 - whole.length) + whole;
  return `${padded.slice(0, -digits)}.${padded.slice(-digits)}`;
}

/**
 * Fixed notation with exactly `decimals` digits of the value meant, halves away from zero; never
 * "-0". Non-finite values are written as they are.
 */
export function formatNumber(value: number, decimals: number, separator: DecimalSeparator = '.'): string {
  if (!Number.isFinite(value)) return String(value);
  const digits = wholeDecimals(decimals);
  const units = meantUnits(Math.abs(value), digits);
  let text: string;
  if (units >= 0) {
    text = value < 0 && units > 0 ? `-${fixedText(units, digits)}` : fixedText(units, digits);
  } else if (Math.abs(value) >= 1e21) {
    // toFixed switches to exponent notation here; such doubles are whole numbers.
    text = BigInt(value).toString() + (digits > 0 ? '.' + '0'.repeat(digits) : '');
  } else {
    text = value.toFixed(digits);
  }
  return separator === ',' ? text.replace('.', ',') : text;
}
