// ASCII STL of one body: three.js's own STL writer, in text mode.

import type { Object3D } from 'three';
import { STLExporter } from 'three/examples/jsm/exporters/STLExporter.js';

/** The group's world matrices must be up to date; vertices are written as they stand in the world. */
export function writeStlText(group: Object3D): string {
  return new STLExporter().parse(group, { binary: false });
}
