import { lazy, Suspense, useCallback, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { useCompactLayout } from '../../bridge/compactLayout';
import { frontendReadySent } from '../../bridge/frontendReady';
import { RecordingOverlayView } from '../../video/RecordingOverlayView';
import { formTexts } from '../formTexts';
import { resultsDrawerHeaderHeight } from '../panelLayout';
import { createSceneGearProfilesSelector } from '../sceneGearProfiles';
import { useEditorSelector, useEditorServices } from './editorContext';
import { ExportActions } from './ExportActions';
import { SceneErrorBoundary } from './SceneErrorBoundary';
import './scene.css';

// three.js and the scene load after the frame is drawn: the window shows without waiting for them.
const PlanetaryScene = lazy(() => import('../../scene/PlanetaryScene').then((m) => ({ default: m.PlanetaryScene })));

export interface EditorSceneProps {
  /** Boxes that float over the scene. */
  children?: ReactNode;
}

/**
 * The 3D view in the editor: the train and its speeds as the results road hands them over (after
 * the typing delay), everything else (gear data, couplings, hidden parts, look, camera) at once.
 */
export function EditorScene({ children }: EditorSceneProps) {
  const { store, recording } = useEditorServices();
  const compact = useCompactLayout();
  const restartCount = useSyncExternalStore(recording.subscribe, () => recording.getState().restartCount);
  const isRecording = useSyncExternalStore(recording.subscribe, () => recording.getState().isRecording);
  const onRenderCanvasReady = useCallback((canvas: HTMLCanvasElement) => {
    recording.renderCanvas.current = canvas;
  }, [recording]);
  const lang = useEditorSelector((s) => s.lang);
  const scene = useEditorSelector((s) => s.scene);
  const gear = useEditorSelector((s) => s.editor.gear);
  const couplings = useEditorSelector((s) => s.editor.couplings);
  const hiddenList = useEditorSelector((s) => s.editor.hiddenParts);
  const preferences = useEditorSelector((s) => s.editor.preferences);
  const camera = useEditorSelector((s) => s.editor.camera);
  const newProjects = useEditorSelector((s) => s.newProjects);

  const profiles = useEditorSelector(useMemo(createSceneGearProfilesSelector, []));
  const hidden = useMemo(() => new Set(hiddenList), [hiddenList]);
  const onHiddenPartsChange = useCallback(
    (next: Set<string>) => {
      const current = new Set(store.getState().editor.hiddenParts);
      if (next.size === 0 && current.size > 0) {
        store.dispatch({ type: 'showAllParts' });
        return;
      }
      for (const key of current) if (!next.has(key)) store.dispatch({ type: 'setPartHidden', key, hidden: false });
      for (const key of next) if (!current.has(key)) store.dispatch({ type: 'setPartHidden', key, hidden: true });
    },
    [store],
  );
  const shared = gear.shared;
  // The export's overlay covers the view; drawing it meanwhile would only slow the export down.
  const [exporting, setExporting] = useState(false);
  // The view loads once the window shows the frame and the editor.
  const [frameShown, setFrameShown] = useState(false);
  useEffect(() => {
    let live = true;
    void frontendReadySent.then(() => live && setFrameShown(true));
    return () => {
      live = false;
    };
  }, []);

  return (
    <div className="editor-scene" data-testid="scene-region" aria-label={formTexts[lang].scene}>
      {children}
      <div className="editor-scene-view">
        <SceneErrorBoundary failureText={formTexts[lang].sceneUnavailable}>
        {frameShown && <Suspense fallback={null}>
        <PlanetaryScene
          stages={scene.stages}
          topologyKey={scene.topologyKey}
          velocities={scene.velocities}
          timeScale={scene.timeScale}
          lang={lang}
          cameraZoomMultiplier={camera.zoom}
          cameraResetToken={camera.reset}
          cameraZoomFitToken={camera.fit}
          cameraFrontViewToken={camera.frontView}
          cameraProjection={preferences.cameraProjection}
          gearModule={shared.moduleMm}
          gearPressureDeg={shared.pressureAngleDeg}
          gearHelixDeg={shared.helixAngleDeg}
          gearWidth={shared.gearWidth}
          ringThickness={shared.ringThickness}
          stageGapZ={shared.stageSpacing}
          backlash={shared.backlash}
          undercut={shared.undercut}
          toothProfile={shared.toothProfile}
          backlashPlanetsOnly={shared.backlashPlanetsOnly}
          planetaryGearProfiles={profiles}
          couplings={couplings}
          hiddenParts={hidden}
          onHiddenPartsChange={onHiddenPartsChange}
          showDesignTree={preferences.showPartsTree}
          gearAppearance={preferences.gearAppearance}
          paused={exporting}
          everyFrame={isRecording}
          visibilityResetToken={newProjects}
          phaseResetToken={`${newProjects}|ve${restartCount}`}
          onRenderCanvasReady={onRenderCanvasReady}
        />
        </Suspense>}
        </SceneErrorBoundary>
        <RecordingOverlayView recording={recording} lang={lang} bottomInset={compact ? resultsDrawerHeaderHeight : 0} />
      </div>
      <div className="editor-scene-tools">
        <ExportActions onRunningChange={setExporting} />
      </div>
    </div>
  );
}
