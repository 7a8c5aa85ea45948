// The drawn gears of the scene as the camera fit reads them.

import type { Stage } from '../core/train';
import { gearExtent, type FitStage } from '../geometry/layout/cameraFit';
import type { SceneGeometry } from './sceneModel';

export function fitStagesOf(geometry: SceneGeometry, stages: readonly Stage[]): FitStage[] {
  const out: FitStage[] = [];
  stages.forEach((stage, i) => {
    const layout = geometry.layouts.get(stage.id);
    const s = geometry.settingsById.get(stage.id);
    if (!layout || !s) return;
    out.push({
      z: geometry.stageZ[i],
      thickness: s.gearVisualThickness,
      hasRing: layout.items.some((it) => it.kind === 'ring'),
      items: layout.items.map((it) => ({
        x: it.pos[0],
        y: it.pos[1],
        extent: gearExtent({
          kind: it.kind,
          r: it.r,
          teeth: it.kind === 'ring' ? stage.annulusZ : null,
          moduleMm: s.moduleMm,
          K: s.interferenceK,
          ringThickness: s.ringThickness,
        }),
      })),
    });
  });
  return out;
}
