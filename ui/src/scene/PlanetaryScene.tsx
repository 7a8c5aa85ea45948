import { OrbitControls } from '@react-three/drei';
import { Canvas } from '@react-three/fiber';
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Language } from '../core/textDictionary';
import type { Coupling, Stage } from '../core/train';
import { CameraDepthRange } from './CameraDepthRange';
import { CameraFitController } from './CameraFitController';
import { CameraInitializer } from './CameraInitializer';
import { CameraStateTracker } from './CameraStateTracker';
import { CouplingConnectors } from './CouplingConnectors';
import { FirstFrameSignal } from './FirstFrameSignal';
import { FrameLoopSwitch } from './FrameLoopSwitch';
import { FrontViewController } from './FrontViewController';
import { KeyboardOrbit } from './KeyboardOrbit';
import { MetallicEnvironment } from './MetallicEnvironment';
import { PartsTree } from './PartsTree';
import { SceneLights } from './SceneLights';
import { StageAssembly } from './StageAssembly';
import {
  cameraFarFor,
  cameraNear,
  computeFitBounds,
  defaultView,
  defaultViewAxes,
  fitValues,
  frontViewMinDistance,
  orbitMaxDistance,
  orbitMinDistance,
  perspectiveFov,
  worldBox,
  type ViewAxes,
} from '../geometry/layout/cameraFit';
import type { CameraState } from './cameraTypes';
import { useCompactLayout } from '../bridge/compactLayout';
import { expandedTree, pruneTreeState, toggleStageCollapsed, type PartsTreeState } from '../sceneLogic/partsTree';
import { fitStagesOf as sceneFitStages } from '../sceneLogic/sceneFit';
import { buildSceneGeometry, sceneAssemblies, sceneConnectorsOf } from '../sceneLogic/sceneModel';
import { sceneTurns } from '../sceneLogic/sceneMotion';
import { resolveSceneGearSettings, type StageGearProfileInput } from '../sceneLogic/sceneSettings';
import type { SceneVelocities } from '../sceneLogic/stageAssemblyPlan';
import { sceneBackground, useSceneTheme } from './useSceneTheme';
import { pruneHiddenParts, sameParts, toggleHiddenPart } from '../sceneLogic/visibility';

export interface PlanetarySceneProps {
  stages: Stage[];
  /** Speeds in rpm by member id; null or a missing member counts as 0. */
  velocities: SceneVelocities;
  timeScale?: number;
  topologyKey: string;
  lang?: Language;
  cameraZoomMultiplier?: number;
  cameraResetToken?: number;
  cameraZoomFitToken?: number;
  cameraFrontViewToken?: number;
  cameraProjection?: 'orthographic' | 'perspective';
  gearModule?: number;
  gearPressureDeg?: number;
  gearHelixDeg?: number;
  gearWidth?: number;
  ringThickness?: number;
  stageGapZ?: number;
  backlash?: number;
  undercut?: boolean;
  toothProfile?: string;
  /** Accepted for the editor's sake; each stage's gear data entry decides. */
  backlashPlanetsOnly?: boolean;
  planetaryGearProfiles?: readonly StageGearProfileInput[];
  visibilityResetToken?: number;
  phaseResetToken?: number | string;
  couplings?: readonly Coupling[];
  hiddenParts?: ReadonlySet<string>;
  onHiddenPartsChange?: (hidden: Set<string>) => void;
  showDesignTree?: boolean;
  gearAppearance?: 'solid' | 'metallic';
  onRenderCanvasReady?: (canvas: HTMLCanvasElement) => void;
  /** Draws no frames while true (the page covers the view, as during an export). */
  paused?: boolean;
  /** Draws every display frame at full resolution while true (a video recording runs). */
  everyFrame?: boolean;
}

const noCouplings: readonly Coupling[] = [];
const noProfiles: readonly StageGearProfileInput[] = [];

/** The device's pixel ratio, held between 1 and 2. */
function pixelRatio(): number {
  const r = typeof window === 'undefined' ? 1 : window.devicePixelRatio;
  return Math.min(2, Math.max(1, Number.isFinite(r) ? r : 1));
}

/** The canvas's own aspect once its box is laid out; the window's before that. */
function viewAspect(box: HTMLElement | null): number {
  if (box && box.clientWidth > 0 && box.clientHeight > 0) return box.clientWidth / box.clientHeight;
  if (typeof window === 'undefined' || !(window.innerHeight > 0)) return 16 / 9;
  return window.innerWidth / window.innerHeight;
}

function PlanetarySceneView({
  stages,
  velocities,
  timeScale = 0.35,
  topologyKey,
  lang = 'pt',
  cameraZoomMultiplier = 1,
  cameraResetToken = 0,
  cameraZoomFitToken = 0,
  cameraFrontViewToken = 0,
  cameraProjection = 'orthographic',
  gearModule = 1,
  gearPressureDeg = 20,
  gearHelixDeg = 0,
  gearWidth = 10,
  ringThickness = 5,
  stageGapZ = 20,
  backlash = 0,
  undercut = true,
  toothProfile = 'standard',
  planetaryGearProfiles = noProfiles,
  visibilityResetToken = 0,
  phaseResetToken = 0,
  couplings = noCouplings,
  hiddenParts,
  onHiddenPartsChange,
  showDesignTree = true,
  gearAppearance = 'solid',
  onRenderCanvasReady,
  paused = false,
  everyFrame = false,
}: PlanetarySceneProps) {
  const scene = useMemo(
    () =>
      resolveSceneGearSettings({
        gearModule,
        gearPressureDeg,
        gearHelixDeg,
        gearWidth,
        ringThickness,
        stageGapZ,
        backlash,
        undercut,
        toothProfile,
        gearAppearance,
      }),
    [gearModule, gearPressureDeg, gearHelixDeg, gearWidth, ringThickness, stageGapZ, backlash, undercut, toothProfile, gearAppearance],
  );
  const geometry = useMemo(
    () => buildSceneGeometry({ stages, topologyKey, couplings, scene, profiles: planetaryGearProfiles, phaseResetToken }),
    [stages, topologyKey, couplings, scene, planetaryGearProfiles, phaseResetToken],
  );

  // Hidden parts: the editor's set when it keeps one, else our own.
  const [ownHidden, setOwnHidden] = useState<ReadonlySet<string>>(() => new Set());
  const hidden = hiddenParts ?? ownHidden;
  const hiddenRef = useRef(hidden);
  hiddenRef.current = hidden;
  // The host may pass a new callback on every render; that must not count as a visibility reset.
  const report = useRef(onHiddenPartsChange);
  report.current = onHiddenPartsChange;
  const changeHidden = useCallback((next: Set<string>) => {
    if (sameParts(next, hiddenRef.current)) return;
    hiddenRef.current = next;
    setOwnHidden(next);
    report.current?.(next);
  }, []);
  const [tree, setTree] = useState<PartsTreeState>(expandedTree);
  useEffect(() => {
    changeHidden(new Set());
    setTree(expandedTree());
  }, [visibilityResetToken, changeHidden]);
  const stageIdsKey = stages.map((s) => s.id).join(',');
  useEffect(() => {
    const ids = stages.map((s) => s.id);
    changeHidden(pruneHiddenParts(hiddenRef.current, ids));
    setTree((t) => pruneTreeState(t, ids));
    // Only a change of the list of stage ids prunes.
  }, [stageIdsKey]);

  const connectors = useMemo(() => sceneConnectorsOf(geometry, stages, couplings, hidden), [geometry, stages, couplings, hidden]);
  const plans = useMemo(
    () => sceneAssemblies(geometry, stages, connectors, { velocities, timeScale, hidden, visibilityResetToken }),
    [geometry, stages, connectors, velocities, timeScale, hidden, visibilityResetToken],
  );
  const carrierOmega = useMemo(() => new Map(plans.map((p) => [p.stageId, p.carrierOmega])), [plans]);
  const carrierKey = useMemo(() => new Map(plans.map((p) => [p.stageId, p.carrierKey])), [plans]);
  const moving = useMemo(() => sceneTurns(plans), [plans]);
  const [drawScale, setDrawScale] = useState(1);

  const perspective = cameraProjection === 'perspective';
  const fitStages = useMemo(() => sceneFitStages(geometry, stages), [geometry, stages]);
  const fit = useMemo(() => fitValues(computeFitBounds(fitStages, defaultViewAxes(), perspective)), [fitStages, perspective]);
  const box = useMemo(() => worldBox(fitStages, perspective), [fitStages, perspective]);
  const boundsForAxes = useCallback((axes: ViewAxes) => computeFitBounds(fitStages, axes, perspective), [fitStages, perspective]);
  const [box3, setBox3] = useState<HTMLDivElement | null>(null);
  const cameraState = useRef<CameraState | null>(null);
  const resetSeen = useRef<number | null>(null);
  if (cameraState.current === null || resetSeen.current !== cameraResetToken) {
    cameraState.current = defaultView(fit, viewAspect(box3), cameraZoomMultiplier);
    resetSeen.current = cameraResetToken;
  }
  const stateRef = cameraState as { current: CameraState };
  const startPos = stateRef.current.pos;
  // A new camera (first render, reset, projection switch) starts from the camera state as it stands.
  const start = useMemo(() => ({ ...stateRef.current }), [cameraResetToken, cameraProjection]);
  const far = cameraFarFor(fit, Math.hypot(startPos.x, startPos.y, startPos.z));

  const theme = useSceneTheme();
  const compact = useCompactLayout();

  return (
    <div style={{ position: 'relative', width: '100%', height: '100%' }}>
      <div
        ref={setBox3}
        tabIndex={0}
        style={{ position: 'absolute', inset: 0, outline: 'none' }}
        onPointerDown={(e) => e.currentTarget.focus()}
      >
        {/* Frames come on demand, so the canvas keeps the last one for whoever reads it between two. */}
        <Canvas
          key={cameraProjection}
          orthographic={!perspective}
          frameloop="demand"
          dpr={pixelRatio() * (everyFrame ? 1 : drawScale)}
          gl={{ antialias: true, alpha: true, powerPreference: 'high-performance', preserveDrawingBuffer: true }}
          camera={{
            position: [startPos.x, startPos.y, startPos.z],
            near: cameraNear,
            far,
            ...(perspective ? { fov: perspectiveFov } : { zoom: 1 }),
          }}
          onCreated={(state) => onRenderCanvasReady?.(state.gl.domElement)}
        >
          <color attach="background" args={[sceneBackground(theme)]} />
          <SceneLights appearance={scene.appearance} />
          <MetallicEnvironment enabled={scene.appearance === 'metallic'} />
          <OrbitControls
            makeDefault
            enableDamping
            dampingFactor={0.5}
            enablePan
            minDistance={orbitMinDistance}
            maxDistance={orbitMaxDistance(fit.radius)}
          />
          <CameraDepthRange far={far} />
          <CameraInitializer pos={start.pos} target={start.target} resetToken={cameraResetToken} />
          <CameraFitController
            cameraResetToken={cameraResetToken}
            cameraZoomFitToken={cameraZoomFitToken}
            fitHalfWidth={fit.halfWidth}
            fitHalfHeight={fit.halfHeight}
            fitDepthHalf={fit.depthHalf}
            fitTarget={fit.target}
            cameraZoomMultiplier={cameraZoomMultiplier}
            computeFitBoundsForAxes={boundsForAxes}
          />
          <FrontViewController frontViewToken={cameraFrontViewToken} target={box.center} minDistance={frontViewMinDistance(box)} stateRef={stateRef} />
          <CameraStateTracker stateRef={stateRef} />
          <KeyboardOrbit container={box3} />
          {plans.map((plan) => {
            const settings = geometry.settingsById.get(plan.stageId);
            if (!settings) return null;
            return <StageAssembly key={plan.stageId} plan={plan} settings={settings.gear} gearThickness={settings.gearVisualThickness} />;
          })}
          <CouplingConnectors connectors={connectors} appearance={scene.appearance} carrierOmega={carrierOmega} carrierKey={carrierKey} />
          <FirstFrameSignal />
          <FrameLoopSwitch paused={paused} moving={moving} everyFrame={everyFrame} onScaleChange={setDrawScale} shown={plans} />
        </Canvas>
      </div>
      {showDesignTree && (
        <PartsTree
          stages={stages}
          hidden={hidden}
          state={tree}
          lang={lang}
          compact={compact}
          onToggleHidden={(key) => changeHidden(toggleHiddenPart(hiddenRef.current, key))}
          onToggleRoot={() => setTree((t) => ({ ...t, rootCollapsed: !t.rootCollapsed }))}
          onToggleStage={(id) => setTree((t) => toggleStageCollapsed(t, id))}
        />
      )}
    </div>
  );
}

/** The animated 3D view of the train; it re-renders only when a property changes identity. */
export const PlanetaryScene = memo(PlanetarySceneView);
