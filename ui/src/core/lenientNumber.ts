// Stored JSON may carry a number as text ("3"); both read as the number, anything else as nothing.

export function readLenientNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string' || value.trim() === '') return null;
  const n = Number(value);
  return Number.isFinite(n) ? n : null;
}

// One decimal separator at most, before an optional exponent; no hex, no "Infinity", no grouping.
const TYPED_DECIMAL = /^[+-]?(?:\d+[.,]?\d*|[.,]\d+)(?:[eE][+-]?\d+)?$/;

/**
 * The number in a typed text: trimmed, "1,5" and "1.5" alike; NaN for an empty text and for any text
 * that is not one decimal number ("1,5.2" and "1..5" hold two separators and are not numbers).
 */
export function parseTypedNumber(text: string): number {
  const trimmed = text.trim();
  if (!TYPED_DECIMAL.test(trimmed)) return Number.NaN;
  return Number(trimmed.replace(',', '.'));
}
