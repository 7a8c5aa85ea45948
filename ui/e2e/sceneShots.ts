// Screenshots of the 3D view and what the scene tests read from them: how much is drawn, how much
// of it carries a palette colour (by hue, since lighting changes brightness), and where.

import type { BrowserContext, Page } from 'playwright-core';
import { typedCommitDelayMs } from '../src/editor/deferredNumberField';
import { decodePng, type RgbaImage } from './png';
import { chooseExample, openEditor, preferencesRecord, waitLimitMs, type E2EEnvironment } from './harness';

export const sceneCanvas = 'canvas[data-scene-ready="true"]';

/** The stored preferences with the given look and parts tree; the rest as the harness has them. */
export function scenePreferences(gearAppearance: 'solid' | 'metallic', showPartsTree = false): string {
  return JSON.stringify({ ...JSON.parse(preferencesRecord()), gearAppearance, showPartsTree });
}

/** The editor in English with the given look, its 3D view 1280 x 720 and drawn. */
export async function openScene(env: E2EEnvironment, look: 'solid' | 'metallic', showPartsTree = false): Promise<Page> {
  const page = await openEditor(env.session, env.server.url, {
    storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': scenePreferences(look, showPartsTree) },
  });
  await page.setViewportSize({ width: 1280, height: 720 });
  await sceneShot(page);
  return page;
}

/** The view of a built-in example (1 to 4), or of the train shown with null, from the front. */
export async function showTrain(page: Page, button: number | null): Promise<RgbaImage> {
  if (button !== null) {
    await chooseExample(page, button, { dispatch: true });
    // A large train's parts are built in workers, and the view shows the last train until they answer.
    await waitForView(page);
  }
  await page.getByTestId('action-front-view').dispatchEvent('click');
  return sceneShot(page);
}

/** Resolves after `count` frames of the page. */
export async function frames(page: Page, count = 3): Promise<void> {
  await page.evaluate(async (n) => {
    for (let i = 0; i < n; i++) await new Promise((r) => requestAnimationFrame(r));
  }, count);
}

/**
 * Counts the builds posted to the pages' workers and not yet answered, for `waitForView`; added to
 * a context before its pages open. It reads the page from outside, so any revision's page works.
 */
export async function countWorkerBuilds(context: BrowserContext): Promise<void> {
  await context.addInitScript(() => {
    const post = Worker.prototype.postMessage as (this: Worker, ...args: unknown[]) => void;
    const seen = new WeakSet<Worker>();
    let waiting = 0;
    Worker.prototype.postMessage = function (this: Worker, ...args: unknown[]) {
      if (!seen.has(this)) {
        seen.add(this);
        this.addEventListener('message', () => (waiting = Math.max(0, waiting - 1)));
      }
      waiting += 1;
      post.apply(this, args);
    } as Worker['postMessage'];
    (window as unknown as { workersWaiting: () => number }).workersWaiting = () => waiting;
  });
}

/**
 * Until the view has a typed count: the typing delay has run out (the view gets the train then),
 * every build asked of a worker has answered (counted by `countWorkerBuilds`), and ten frames have
 * passed.
 */
export async function waitForView(page: Page): Promise<void> {
  await page.evaluate((ms) => new Promise((r) => setTimeout(r, ms)), typedCommitDelayMs + 200);
  await frames(page, 2);
  const deadline = Date.now() + waitLimitMs;
  while (await page.evaluate(() => (window as unknown as { workersWaiting: () => number }).workersWaiting()) > 0) {
    if (Date.now() > deadline) throw new Error(`a worker did not answer in ${waitLimitMs / 1000} s`);
    await frames(page, 1);
  }
  await frames(page, 10);
}

/**
 * Until the canvas draws at its full resolution: a still picture is drawn sharp a moment after it
 * stops (later on a busy page), while a turning train may draw at a lower one.
 */
export async function waitForFullResolution(page: Page): Promise<void> {
  await page.waitForFunction((selector) => {
    const canvas = document.querySelector<HTMLCanvasElement>(selector);
    if (!canvas) return false;
    const ratio = Math.min(2, Math.max(1, window.devicePixelRatio));
    return canvas.width >= Math.floor(canvas.getBoundingClientRect().width * ratio) - 1;
  }, sceneCanvas);
}

/**
 * The canvas's own pixels, read in a frame callback asked for from outside the frame loop: such a
 * callback runs after the scene's own in that frame, so the drawing buffer holds the new frame
 * (with nothing floating over it). Quicker than a screenshot of the page by far.
 *
 * A canvas resized between two frames (a new panel size or a new drawing resolution) is blank until
 * the scene draws again, and the callback may run before the scene's in the next frame. The scene
 * always paints an opaque background, so a read with a transparent pixel is taken again.
 */
export async function sceneShot(page: Page): Promise<RgbaImage> {
  await page.locator(sceneCanvas).waitFor();
  for (let attempt = 1; ; attempt++) {
    await frames(page, 1);
    const img = decodePng(new Uint8Array(Buffer.from(await canvasPng(page), 'base64')));
    if (isOpaque(img)) return img;
    if (attempt === 20) throw new Error(`the scene canvas stayed transparent for ${attempt} reads`);
  }
}

async function canvasPng(page: Page): Promise<string> {
  const url = await page.evaluate(
    (selector) =>
      new Promise<string>((resolve, reject) => {
        const canvas = document.querySelector<HTMLCanvasElement>(selector);
        if (!canvas) reject(new Error('no scene canvas'));
        else requestAnimationFrame(() => resolve(canvas.toDataURL('image/png')));
      }),
    sceneCanvas,
  );
  return url.slice(url.indexOf(',') + 1);
}

function isOpaque(img: RgbaImage): boolean {
  for (let i = 3; i < img.data.length; i += 4) if (img.data[i] !== 255) return false;
  return true;
}

function rgbOf(hex: string): [number, number, number] {
  const n = Number.parseInt(hex.replace('#', ''), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

function hsv(r: number, g: number, b: number): { h: number; s: number; v: number } {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const d = max - min;
  let h = 0;
  if (d > 0) {
    if (max === r) h = ((g - b) / d) % 6;
    else if (max === g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h = (h * 60 + 360) % 360;
  }
  return { h, s: max === 0 ? 0 : d / max, v: max / 255 };
}

const hueGap = (a: number, b: number) => Math.min(Math.abs(a - b), 360 - Math.abs(a - b));

/** Lit and shaded copies of a saturated colour keep its hue; greys and highlights do not count. */
export function matchesColour(hex: string, hueTolerance = 12): (r: number, g: number, b: number) => boolean {
  const target = hsv(...rgbOf(hex));
  return (r, g, b) => {
    const p = hsv(r, g, b);
    return p.s >= 0.35 && p.v >= 0.12 && hueGap(p.h, target.h) <= hueTolerance;
  };
}

export interface ColourSpread {
  /** Share of all pixels. */
  share: number;
  /** Mean distance of the matching pixels from the centre of the drawing, over its half width. */
  meanRadius: number;
}

/** The box of everything that is not background. */
function drawnBox(img: RgbaImage, background: string) {
  const [br, bg, bb] = rgbOf(background);
  let x0 = img.width;
  let y0 = img.height;
  let x1 = -1;
  let y1 = -1;
  let count = 0;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const i = (y * img.width + x) * 4;
      if (Math.abs(img.data[i] - br) + Math.abs(img.data[i + 1] - bg) + Math.abs(img.data[i + 2] - bb) <= 12) continue;
      count++;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
  }
  return { x0, y0, x1, y1, share: count / (img.width * img.height) };
}

/** The box round everything that differs from the background colour. */
export const drawnBounds = (img: RgbaImage, background: string) => drawnBox(img, background);

/** Share of the image that differs from the background colour. */
export const drawnShare = (img: RgbaImage, background: string): number => drawnBox(img, background).share;

export function colourSpread(img: RgbaImage, hex: string, background: string): ColourSpread {
  const box = drawnBox(img, background);
  const cx = (box.x0 + box.x1) / 2;
  const cy = (box.y0 + box.y1) / 2;
  const half = Math.max(1, (box.x1 - box.x0) / 2);
  const match = matchesColour(hex);
  let count = 0;
  let radius = 0;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const i = (y * img.width + x) * 4;
      if (!match(img.data[i], img.data[i + 1], img.data[i + 2])) continue;
      count++;
      radius += Math.hypot(x - cx, y - cy) / half;
    }
  }
  return { share: count / (img.width * img.height), meanRadius: count ? radius / count : Number.NaN };
}

/** Pixels whose colour differs by more than `threshold` in some channel. */
export function differingPixels(a: RgbaImage, b: RgbaImage, threshold = 8): number {
  if (a.width !== b.width || a.height !== b.height) return a.width * a.height;
  let n = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (Math.abs(a.data[i] - b.data[i]) > threshold || Math.abs(a.data[i + 1] - b.data[i + 1]) > threshold || Math.abs(a.data[i + 2] - b.data[i + 2]) > threshold) n++;
  }
  return n;
}
