import { LatheGeometry, Vector2 } from 'three';
import { coaxialTubeProfile } from '../geometry/solids/coaxialTubeProfile';
import type { CoaxialTubeGeometry } from '../geometry/connectors';
import { usePartMaterial } from './usePartMaterial';
import { useDisposable } from './useDisposable';
import type { GearAppearance } from '../geometry/viewDimensions';

export interface CoaxialConnectorTubeProps extends CoaxialTubeGeometry {
  color: string;
  appearance: GearAppearance;
  opacity?: number;
}

/** A tube about the axis from one member's radii to the other's, turned from its half-section. */
export function CoaxialConnectorTube({ color, appearance, opacity = 1, ...tube }: CoaxialConnectorTubeProps) {
  const { zStart, zEnd, bendZ, rInnerA, rOuterA, rInnerB, rOuterB, detourRadius, detourStartZ, detourEndZ } = tube;
  const geo = useDisposable(() => {
    const profile = coaxialTubeProfile({ zStart, zEnd, bendZ, rInnerA, rOuterA, rInnerB, rOuterB, detourRadius, detourStartZ, detourEndZ });
    if (!profile) return null;
    // The lathe turns about y; the profile's axial position becomes y, then y is laid onto z.
    const g = new LatheGeometry(
      profile.points.map(([r, a]) => new Vector2(r, a)),
      profile.segments,
    );
    g.rotateX(Math.PI / 2);
    g.translate(0, 0, profile.baseZ);
    g.computeVertexNormals();
    return g;
  }, [zStart, zEnd, bendZ, rInnerA, rOuterA, rInnerB, rOuterB, detourRadius, detourStartZ, detourEndZ]);
  const material = usePartMaterial({ colour: color, appearance, metalness: 0.35, roughness: 0.45, side: 'double' });
  if (!geo) return null;
  return <mesh geometry={geo} material={material} visible={opacity > 0.001} />;
}
