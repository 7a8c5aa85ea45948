// The one number format of the results and the speed inputs.

export type DecimalSeparator = '.' | ',';

// Number.prototype.toFixed takes 0 to 100 digits.
const MAX_DECIMALS = 100;

function wholeDecimals(decimals: number): number {
  if (Number.isNaN(decimals)) return 0;
  return Math.min(MAX_DECIMALS, Math.max(0, Math.round(decimals)));
}

/**
 * Fixed notation with exactly `decimals` digits, rounded on the exact double value with halves away
 * from zero; never "-0". Non-finite values are written as they are.
 */
export function formatNumber(value: number, decimals: number, separator: DecimalSeparator = '.'): string {
  if (!Number.isFinite(value)) return String(value);
  const digits = wholeDecimals(decimals);
  const v = Math.abs(value) < 0.5 * 10 ** -digits ? 0 : value;
  let text: string;
  if (Math.abs(v) >= 1e21) {
    // toFixed switches to exponent notation here; such doubles are whole numbers.
    text = BigInt(v).toString() + (digits > 0 ? '.' + '0'.repeat(digits) : '');
  } else {
    text = v.toFixed(digits);
    if (text.startsWith('-') && Number(text) === 0) text = text.slice(1);
  }
  return separator === ',' ? text.replace('.', ',') : text;
}
