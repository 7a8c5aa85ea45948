// The smooth skin laid over faceted round walls in the metallic look.
/** Segments of a sheath: about one per 0.45 units of circumference, in steps of 32. */
export function sheathSegments(radius: number): number {
  if (Number.isNaN(radius)) return 192;
  const n = Math.ceil((2 * Math.PI * radius) / 0.45 / 32) * 32;
  return Math.min(640, Math.max(192, Number.isFinite(n) ? n : radius > 0 ? 640 : 192));
}
