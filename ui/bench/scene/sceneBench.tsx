// In the browser: mounts the editor's 3D view for a train at 1280 x 720 and measures it. The time
// from mounting to the renderer being handed over (every solid built, the renderer made), the first
// frame, the triangles drawn, and the frame cost of the turning train against two bare three.js
// scenes on the same renderer, camera and canvas: the same meshes with their own materials, the
// scene's lights and environment (what the view adds to three.js itself), and the same meshes with
// one plain material and two lights (what the look costs on top).

import { _roots } from '@react-three/fiber';
import { createRoot } from 'react-dom/client';
import { AmbientLight, Color, DirectionalLight, Mesh, MeshStandardMaterial, Scene, type Light, type Object3D } from 'three';
import { buildGearProfileSettings } from '../../src/core/gearProfileSettings';
import { defaultPreferences } from '../../src/core/preferences';
import { isExampleId } from '../../src/editor/examples';
import { createEditorStore } from '../../src/editor/editorStore';
import { PlanetaryScene } from '../../src/scene/PlanetaryScene';

export interface SceneBenchOptions {
  /** An example id, "default" for the initial project, or "empty" for no stage at all. */
  train: string;
  look: 'solid' | 'metallic';
  /** Frames measured per block; 0 skips the frame comparison. */
  frames: number;
  blocks: number;
}

export interface SceneBenchResult {
  train: string;
  look: string;
  buildMs: number;
  firstFrameMs: number;
  triangles: number;
  meshes: number;
  sceneFrameMs: number[];
  /** The same meshes, materials, lights and environment. */
  sameFrameMs: number[];
  /** The same meshes with one plain material. */
  bareFrameMs: number[];
}

function visibleMeshes(root: Object3D): Mesh[] {
  const found: Mesh[] = [];
  const walk = (o: Object3D) => {
    if (!o.visible) return;
    if ((o as Mesh).isMesh) found.push(o as Mesh);
    for (const child of o.children) walk(child);
  };
  walk(root);
  return found;
}

const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

async function run(options: SceneBenchOptions): Promise<SceneBenchResult> {
  const store = createEditorStore({ lang: 'en', preferences: { ...defaultPreferences('en'), gearAppearance: options.look } });
  if (options.train !== 'default' && options.train !== 'empty') {
    if (!isExampleId(options.train)) throw new Error(`no example ${options.train}`);
    store.loadExample(options.train);
  }
  const { editor, scene } = store.getState();
  const shared = editor.gear.shared;
  const profiles = buildGearProfileSettings(editor.gear, editor.stages, editor.preferences).planetaryGearProfiles;

  const host = document.getElementById('root')!;
  const root = createRoot(host);
  let ready = 0;
  let canvas: HTMLCanvasElement | null = null;
  const started = performance.now();
  root.render(
    <PlanetaryScene
      stages={options.train === 'empty' ? [] : scene.stages}
      topologyKey={scene.topologyKey}
      velocities={scene.velocities}
      timeScale={scene.timeScale}
      lang="en"
      gearModule={shared.moduleMm}
      gearPressureDeg={shared.pressureAngleDeg}
      gearHelixDeg={shared.helixAngleDeg}
      gearWidth={shared.gearWidth}
      ringThickness={shared.ringThickness}
      stageGapZ={shared.stageSpacing}
      backlash={shared.backlash}
      undercut={shared.undercut}
      toothProfile={shared.toothProfile}
      planetaryGearProfiles={profiles}
      couplings={editor.couplings}
      showDesignTree={false}
      gearAppearance={options.look}
      everyFrame
      onRenderCanvasReady={(c) => {
        ready = performance.now();
        canvas = c;
      }}
    />,
  );
  while (!canvas) await nextFrame();
  const state = () => _roots.get(canvas!)!.store.getState();
  const gl = state().gl;
  const context = gl.getContext();
  // Reading one pixel back waits until the GPU has drawn everything before it (finish() need not).
  const pixel = new Uint8Array(4);
  const waitForGpu = () => context.readPixels(0, 0, 1, 1, context.RGBA, context.UNSIGNED_BYTE, pixel);

  // The first frame the canvas's loop draws, measured to the end of its drawing.
  const draw = gl.render.bind(gl);
  let firstFrameMs = -1;
  gl.render = (s, c) => {
    const t = performance.now();
    draw(s, c);
    if (firstFrameMs < 0) {
      waitForGpu();
      firstFrameMs = performance.now() - t;
    }
  };
  while (firstFrameMs < 0) await nextFrame();
  const triangles = gl.info.render.triangles;
  gl.render = draw;

  // From here frames are driven by hand: the scene's own (its per-frame work and drawing) and the
  // bare scene's, in alternating blocks, each waited for to the end.
  state().setFrameloop('never');
  const meshes = visibleMeshes(state().scene);
  const bare = new Scene();
  const background = state().scene.background;
  bare.background = background instanceof Color ? background.clone() : new Color('#ffffff');
  bare.add(new AmbientLight(0xffffff, 0.6));
  const sunLight = new DirectionalLight(0xffffff, 0.6);
  sunLight.position.set(3, 4, 5);
  bare.add(sunLight);
  const plain = new MeshStandardMaterial({ color: '#9aa4b1', metalness: 0.2, roughness: 0.6 });
  // The extruded solids hold no normals and are shaded flat from their triangles.
  const plainFlat = new MeshStandardMaterial({ color: '#9aa4b1', metalness: 0.2, roughness: 0.6, flatShading: true });
  for (const m of meshes) {
    m.updateWorldMatrix(true, false);
    const copy = new Mesh(m.geometry, m.geometry.getAttribute('normal') ? plain : plainFlat);
    copy.matrixAutoUpdate = false;
    copy.matrix.copy(m.matrixWorld);
    bare.add(copy);
  }
  const same = new Scene();
  same.background = bare.background;
  same.environment = state().scene.environment;
  state().scene.traverse((o) => {
    if (!(o as Light).isLight) return;
    o.updateWorldMatrix(true, false);
    const light = o.clone(false);
    light.matrixAutoUpdate = false;
    light.matrix.copy(o.matrixWorld);
    same.add(light);
  });
  for (const m of meshes) {
    const copy = new Mesh(m.geometry, m.material);
    copy.matrixAutoUpdate = false;
    copy.matrix.copy(m.matrixWorld);
    same.add(copy);
  }
  const sceneFrameMs: number[] = [];
  const sameFrameMs: number[] = [];
  const bareFrameMs: number[] = [];
  for (let b = 0; b < options.blocks && options.frames > 0; b++) {
    for (let i = 0; i < options.frames; i++) {
      const t = performance.now();
      state().advance(t / 1000);
      waitForGpu();
      sceneFrameMs.push(performance.now() - t);
      await nextFrame();
    }
    const { camera } = state();
    for (let i = 0; i < options.frames; i++) {
      const t = performance.now();
      gl.render(same, camera);
      waitForGpu();
      sameFrameMs.push(performance.now() - t);
      await nextFrame();
    }
    for (let i = 0; i < options.frames; i++) {
      const t = performance.now();
      gl.render(bare, camera);
      waitForGpu();
      bareFrameMs.push(performance.now() - t);
      await nextFrame();
    }
  }
  plain.dispose();
  plainFlat.dispose();
  root.unmount();
  store.dispose();
  return {
    train: options.train,
    look: options.look,
    buildMs: ready - started,
    firstFrameMs,
    triangles,
    meshes: meshes.length,
    sceneFrameMs,
    sameFrameMs,
    bareFrameMs,
  };
}

(window as unknown as { sceneBench: typeof run }).sceneBench = run;
document.documentElement.dataset.benchReady = 'true';
