// Writes a recording's length into a WebM file. Browser recorders stream their output and never go
// back to fill in the Segment's Duration, so players show no length and cannot seek. The patch works
// on the bytes in memory and never fails: whatever it cannot make sense of comes back unchanged.

const segmentId = 0x18538067;
const infoId = 0x1549a966;
const clusterId = 0x1f43b675;
const timecodeScaleId = 0x2ad7b1;
const durationId = 0x4489;

const defaultTickNs = 1_000_000;
/** 44 89 (Duration), 88 (size 8), then a 64-bit float. */
const newDurationLength = 11;

interface Vint {
  /** For an id the bytes with the marker kept; for a size the value bits. */
  value: number;
  length: number;
  /** A size whose value bits are all ones. */
  unknown: boolean;
}

function readVint(data: Uint8Array, p: number, asId: boolean): Vint | null {
  if (p < 0 || p >= data.length) return null;
  const first = data[p];
  if (first === 0) return null;
  let length = 1;
  while ((first & (0x80 >> (length - 1))) === 0) length += 1;
  if (p + length > data.length) return null;
  let value = asId ? first : first & (0xff >> length);
  let allOnes = (first & (0xff >> length)) === 0xff >> length;
  for (let i = 1; i < length; i += 1) {
    const byte = data[p + i];
    value = value * 256 + byte;
    if (byte !== 0xff) allOnes = false;
  }
  return { value, length, unknown: !asId && allOnes };
}

interface Element {
  id: number;
  start: number;
  sizeAt: number;
  sizeWidth: number;
  size: number;
  unknownSize: boolean;
  dataStart: number;
  dataEnd: number;
}

function readElement(data: Uint8Array, p: number, limit: number): Element | null {
  if (p >= limit || limit > data.length) return null;
  const id = readVint(data, p, true);
  if (!id) return null;
  const sizeAt = p + id.length;
  const size = readVint(data, sizeAt, false);
  if (!size) return null;
  const dataStart = sizeAt + size.length;
  if (dataStart > limit) return null;
  const dataEnd = size.unknown ? limit : dataStart + size.value;
  if (dataEnd > limit) return null;
  return {
    id: id.value,
    start: p,
    sizeAt,
    sizeWidth: size.length,
    size: size.value,
    unknownSize: size.unknown,
    dataStart,
    dataEnd,
  };
}

/** The first element with `id` among the children from `start` to `end`, stopping at `stopId`. */
function findChild(data: Uint8Array, start: number, end: number, id: number, stopId?: number): Element | null {
  let p = start;
  while (p < end) {
    const element = readElement(data, p, end);
    if (!element || element.id === stopId) return null;
    if (element.id === id) return element;
    p = element.dataEnd;
  }
  return null;
}

function readUnsigned(data: Uint8Array, start: number, end: number): number {
  let value = 0;
  for (let i = start; i < end; i += 1) value = value * 256 + data[i];
  return value;
}

/** Writes `value` into an existing size field; false when it does not fit the field's width. */
function writeSize(data: Uint8Array, element: Element, value: number): boolean {
  if (element.unknownSize) return true;
  const width = element.sizeWidth;
  const largest = Math.min(2 ** (7 * width) - 1, Number.MAX_SAFE_INTEGER) - 1;
  if (!Number.isInteger(value) || value < 0 || value > largest) return false;
  let rest = value;
  for (let i = width - 1; i >= 0; i -= 1) {
    data[element.sizeAt + i] = rest % 256;
    rest = Math.floor(rest / 256);
  }
  data[element.sizeAt] |= 1 << (8 - width);
  return true;
}

/**
 * The bytes with `durationMs` written into the Segment Info: over a Duration already there, or as a
 * new one at the end of Info. Answers the input itself when nothing was written.
 */
export function patchWebmDuration(bytes: Uint8Array, durationMs: number): Uint8Array {
  try {
    if (!(bytes instanceof Uint8Array) || bytes.length === 0) return bytes;
    if (typeof durationMs !== 'number' || !Number.isFinite(durationMs) || durationMs <= 0) return bytes;

    const segment = findChild(bytes, 0, bytes.length, segmentId);
    if (!segment) return bytes;
    const info = findChild(bytes, segment.dataStart, segment.dataEnd, infoId, clusterId);
    // An Info of unknown size runs to the Segment's end: its "end" would be the end of the file, and a
    // Duration put there would land after the clusters.
    if (!info || info.unknownSize) return bytes;

    let tickNs = defaultTickNs;
    let duration: Element | null = null;
    for (let p = info.dataStart; p < info.dataEnd; ) {
      const child = readElement(bytes, p, info.dataEnd);
      if (!child) break;
      const length = child.dataEnd - child.dataStart;
      if (child.id === timecodeScaleId && length >= 1 && length <= 8) {
        const scale = readUnsigned(bytes, child.dataStart, child.dataEnd);
        if (scale > 0) tickNs = scale;
      } else if (child.id === durationId) {
        duration = child;
      }
      p = child.dataEnd;
    }

    const value = (durationMs * 1_000_000) / tickNs;
    if (!Number.isFinite(value) || value <= 0) return bytes;

    const durationLength = duration ? duration.dataEnd - duration.dataStart : 0;
    if (duration && (durationLength === 4 || durationLength === 8)) {
      const copy = bytes.slice();
      const view = new DataView(copy.buffer, copy.byteOffset, copy.byteLength);
      if (durationLength === 4) view.setFloat32(duration.dataStart, value, false);
      else view.setFloat64(duration.dataStart, value, false);
      return copy;
    }

    const at = info.dataEnd;
    const patched = new Uint8Array(bytes.length + newDurationLength);
    patched.set(bytes.subarray(0, at), 0);
    patched.set([0x44, 0x89, 0x88], at);
    new DataView(patched.buffer).setFloat64(at + 3, value, false);
    patched.set(bytes.subarray(at), at + newDurationLength);
    if (!writeSize(patched, info, info.size + newDurationLength)) return bytes;
    if (!writeSize(patched, segment, segment.size + newDurationLength)) return bytes;
    return patched;
  } catch {
    return bytes;
  }
}
