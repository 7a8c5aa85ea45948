import { describe, expect, it } from 'vitest';
import { patchWebmDuration } from './webmDuration';

// A tiny EBML writer: an element is its id bytes, a size field and its data.
type Bytes = number[];
const ids = {
  ebml: [0x1a, 0x45, 0xdf, 0xa3],
  segment: [0x18, 0x53, 0x80, 0x67],
  info: [0x15, 0x49, 0xa9, 0x66],
  tracks: [0x16, 0x54, 0xae, 0x6b],
  cluster: [0x1f, 0x43, 0xb6, 0x75],
  timecodeScale: [0x2a, 0xd7, 0xb1],
  duration: [0x44, 0x89],
  muxingApp: [0x4d, 0x80],
};

/** A size field of `width` bytes; `null` writes the unknown size (all value bits set). */
function sizeField(size: number | null, width: number): Bytes {
  const out: Bytes = [];
  if (size === null) {
    for (let i = 0; i < width; i += 1) out.push(i === 0 ? 0xff >> (width - 1) : 0xff);
    return out;
  }
  let rest = size;
  for (let i = 0; i < width; i += 1) {
    out.unshift(rest % 256);
    rest = Math.floor(rest / 256);
  }
  out[0] |= 1 << (8 - width);
  return out;
}

function el(id: Bytes, data: Bytes, { width = 1, unknown = false } = {}): Bytes {
  return [...id, ...sizeField(unknown ? null : data.length, width), ...data];
}

const uint = (value: number, length: number): Bytes =>
  Array.from({ length }, (_, i) => Math.floor(value / 256 ** (length - 1 - i)) % 256);

const float64 = (value: number): Bytes => {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, value, false);
  return [...new Uint8Array(view.buffer)];
};
const float32 = (value: number): Bytes => {
  const view = new DataView(new ArrayBuffer(4));
  view.setFloat32(0, value, false);
  return [...new Uint8Array(view.buffer)];
};

const header = el(ids.ebml, [0x42, 0x86, 0x81, 0x01]);
const tracks = el(ids.tracks, [0xae, 0x83, 0xd7, 0x81, 0x01]);
const cluster = el(ids.cluster, [0xe7, 0x81, 0x00, 0xa3, 0x82, 0x81, 0x00], { unknown: true, width: 8 });
const scale = (ns: number) => el(ids.timecodeScale, uint(ns, 3));
const muxing = el(ids.muxingApp, [0x43, 0x68, 0x72]);

/** A file shaped like a browser recording: an EBML header, then a Segment of unknown size. */
function recording(info: Bytes, { segmentSize = 'unknown' as 'unknown' | 'known', segmentWidth = 8 } = {}): Uint8Array {
  const body = [...info, ...tracks, ...cluster];
  const segment = el(ids.segment, body, { width: segmentWidth, unknown: segmentSize === 'unknown' });
  return new Uint8Array([...header, ...segment]);
}

/** Where Info's data ends in a file made by `recording`. */
const infoEnd = (info: Bytes, segmentWidth = 8) => header.length + 4 + segmentWidth + info.length;

describe('patchWebmDuration', () => {
  it('inserts a Duration at the end of Info when the recorder wrote none, growing Info and keeping the unknown Segment size', () => {
    const info = el(ids.info, [...scale(1_000_000), ...muxing], { width: 8 });
    const input = recording(info);
    const out = patchWebmDuration(input, 5000);
    const at = infoEnd(info);
    expect(out.length).toBe(input.length + 11);
    expect([...out.subarray(at, at + 11)]).toEqual([0x44, 0x89, 0x88, 0x40, 0xb3, 0x88, 0, 0, 0, 0, 0]);
    // Everything after Info moved by 11 bytes, unchanged.
    expect([...out.subarray(at + 11)]).toEqual([...input.subarray(at)]);
    // Info's 8-byte size field grew by 11; the Segment's still says unknown.
    const infoSizeAt = header.length + 12 + 4;
    expect([...out.subarray(infoSizeAt, infoSizeAt + 8)]).toEqual(sizeField(info.length - 12 + 11, 8));
    expect([...out.subarray(header.length + 4, header.length + 12)]).toEqual(sizeField(null, 8));
    expect([...out.subarray(0, at)].filter((_, i) => i < infoSizeAt)).toEqual([...input.subarray(0, infoSizeAt)]);
  });

  it('grows a Segment of known size with Info', () => {
    const info = el(ids.info, [...scale(1_000_000)], { width: 2 });
    const input = recording(info, { segmentSize: 'known', segmentWidth: 4 });
    const out = patchWebmDuration(input, 1234);
    const segmentSize = info.length + tracks.length + cluster.length;
    expect([...out.subarray(header.length + 4, header.length + 8)]).toEqual(sizeField(segmentSize + 11, 4));
    expect([...out.subarray(header.length + 8 + 4, header.length + 8 + 6)]).toEqual(sizeField(info.length - 6 + 11, 2));
    const at = infoEnd(info, 4);
    expect(new DataView(out.buffer, out.byteOffset).getFloat64(at + 3, false)).toBe(1234);
  });

  it.each([
    { name: 'default tick (no TimecodeScale)', infoData: [...muxing], ms: 2500, value: 2500 },
    { name: 'microsecond ticks', infoData: [...scale(1000), ...muxing], ms: 2500, value: 2_500_000 },
    { name: 'a TimecodeScale of 0 keeps the default', infoData: [...el(ids.timecodeScale, [0]), ...muxing], ms: 40, value: 40 },
  ])('writes the length in ticks: $name', ({ infoData, ms, value }) => {
    const info = el(ids.info, infoData);
    const out = patchWebmDuration(recording(info), ms);
    const at = infoEnd(info);
    expect([...out.subarray(at, at + 3)]).toEqual([0x44, 0x89, 0x88]);
    expect(new DataView(out.buffer, out.byteOffset).getFloat64(at + 3, false)).toBe(value);
  });

  it.each([
    { name: '4-byte', data: float32(0), read: (v: DataView, at: number) => v.getFloat32(at, false) },
    { name: '8-byte', data: float64(0), read: (v: DataView, at: number) => v.getFloat64(at, false) },
  ])('overwrites an existing $name Duration in place without changing the length', ({ data, read }) => {
    const info = el(ids.info, [...scale(1_000_000), ...el(ids.duration, data), ...muxing]);
    const input = recording(info);
    const out = patchWebmDuration(input, 7500);
    expect(out).not.toBe(input);
    expect(out.length).toBe(input.length);
    const durationData = header.length + 12 + 4 + 1 + scale(1).length + 3;
    expect(read(new DataView(out.buffer, out.byteOffset), durationData)).toBe(7500);
    const changed = [...out].flatMap((b, i) => (b === input[i] ? [] : [i]));
    expect(changed.every((i) => i >= durationData && i < durationData + data.length)).toBe(true);
    // The input itself is left alone.
    expect(read(new DataView(input.buffer, input.byteOffset), durationData)).toBe(0);
  });

  it('leaves a Duration of another length in place and adds a proper one after it', () => {
    const odd = el(ids.duration, [0x12, 0x34]);
    const info = el(ids.info, [...odd, ...muxing]);
    const input = recording(info);
    const out = patchWebmDuration(input, 100);
    const oddAt = header.length + 12 + 4 + 1;
    expect([...out.subarray(oddAt, oddAt + odd.length)]).toEqual(odd);
    const at = infoEnd(info);
    expect([...out.subarray(at, at + 3)]).toEqual([0x44, 0x89, 0x88]);
    expect(out[header.length + 12 + 4]).toBe(0x80 | (info.length - 5 + 11));
  });

  const unchanged: { name: string; bytes: () => Uint8Array; ms?: number }[] = [
    { name: 'an empty array', bytes: () => new Uint8Array(0) },
    { name: 'a file that does not start with a valid element', bytes: () => new Uint8Array([0x00, ...recording(el(ids.info, muxing))]) },
    { name: 'no Segment', bytes: () => new Uint8Array([...header, ...tracks]) },
    {
      name: 'an Info found only after a Cluster',
      bytes: () => new Uint8Array([...header, ...el(ids.segment, [...tracks, ...el(ids.cluster, [0xe7, 0x81, 0]), ...el(ids.info, muxing)], { width: 8, unknown: true })]),
    },
    {
      // The largest one-byte size is 126 (127 means unknown): 120 + 11 does not fit.
      name: 'an Info whose one-byte size cannot grow by 11',
      bytes: () => recording(el(ids.info, [...el([0xec], Array(118).fill(0))])),
    },
    {
      name: 'a Segment whose size field cannot grow by 11',
      bytes: () => {
        const info = el(ids.info, muxing);
        const filler = el([0xec], Array(120 - info.length - 2).fill(0));
        return new Uint8Array([...header, ...el(ids.segment, [...info, ...filler])]);
      },
    },
    { name: 'an Info of unknown size (its end would be the end of the file)', bytes: () => recording(el(ids.info, [...scale(1_000_000), ...muxing], { unknown: true })) },
    { name: 'an Info whose size runs past the Segment', bytes: () => new Uint8Array([...header, ...el(ids.segment, [...ids.info, 0x90, ...muxing])]) },
    { name: 'a truncated size field', bytes: () => new Uint8Array([...header, ...ids.segment, 0x01, 0x00]) },
    { name: 'a duration of 0', bytes: () => recording(el(ids.info, muxing)), ms: 0 },
    { name: 'a negative duration', bytes: () => recording(el(ids.info, muxing)), ms: -5 },
    { name: 'a duration that is not a number', bytes: () => recording(el(ids.info, muxing)), ms: Number.NaN },
    { name: 'an infinite duration', bytes: () => recording(el(ids.info, muxing)), ms: Number.POSITIVE_INFINITY },
  ];
  it.each(unchanged)('answers the input itself for $name', ({ bytes, ms = 5000 }) => {
    const input = bytes();
    const copy = input.slice();
    const out = patchWebmDuration(input, ms);
    expect(out).toBe(input);
    expect(out).toEqual(copy);
  });

  it('answers anything that is not a byte array unchanged', () => {
    const notBytes = [1, 2, 3] as unknown as Uint8Array;
    expect(patchWebmDuration(notBytes, 1000)).toBe(notBytes);
  });

  it('finds the Segment after other top-level elements and the Info after other Segment children', () => {
    const info = el(ids.info, [...scale(1_000_000)]);
    const void_ = el([0xec], [0, 0, 0]);
    const input = new Uint8Array([...header, ...void_, ...el(ids.segment, [...void_, ...info, ...tracks], { width: 4 })]);
    const out = patchWebmDuration(input, 3000);
    const at = header.length + void_.length + 8 + void_.length + info.length;
    expect(out.length).toBe(input.length + 11);
    expect(new DataView(out.buffer, out.byteOffset).getFloat64(at + 3, false)).toBe(3000);
  });
});
