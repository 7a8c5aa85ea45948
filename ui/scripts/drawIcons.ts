// Draws the toolbar's icons and the example tiles of the menu bar as SVG (ui/icons), and renders
// the PNG ones into ui/public with headless Chromium. Run after changing a drawing:
//   cd ui && npx tsx scripts/drawIcons.ts

import { mkdir, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { builtInExamples } from '../src/editor/examples';

const here = dirname(fileURLToPath(import.meta.url));
const iconsDir = resolve(here, '..', 'icons');
const publicDir = resolve(here, '..', 'public');

const ink = '#2b3a4a';
const accent = '#2f7fd1';
const metal = '#c9d2dc';
const warm = '#e59a2f';
const green = '#2e9a5a';

/** A gear outline: `teeth` teeth between radii `root` and `tip`, centred on (cx, cy). */
function gear(cx: number, cy: number, root: number, tip: number, teeth: number, fill: string, hole = 0): string {
  const points: string[] = [];
  for (let i = 0; i < teeth; i++) {
    const a = (i / teeth) * Math.PI * 2;
    const w = Math.PI / teeth;
    for (const [da, r] of [[-w * 0.5, root], [-w * 0.25, tip], [w * 0.25, tip], [w * 0.5, root]] as const) {
      points.push(`${(cx + r * Math.cos(a + da)).toFixed(2)},${(cy + r * Math.sin(a + da)).toFixed(2)}`);
    }
  }
  const body = `<polygon points="${points.join(' ')}" fill="${fill}" stroke="${ink}" stroke-width="1.6" stroke-linejoin="round"/>`;
  return hole > 0 ? `${body}<circle cx="${cx}" cy="${cy}" r="${hole}" fill="#fff" stroke="${ink}" stroke-width="1.4"/>` : body;
}

const plus = (cx: number, cy: number, color = green) =>
  `<circle cx="${cx}" cy="${cy}" r="10" fill="${color}"/><path d="M${cx - 5.5} ${cy}h11M${cx} ${cy - 5.5}v11" stroke="#fff" stroke-width="3" stroke-linecap="round"/>`;

const svg = (body: string, w = 64, h = 64) =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${body}</svg>\n`;

const floppy = (label = '') =>
  `<path d="M10 8h36l10 10v38H10z" fill="${accent}" stroke="${ink}" stroke-width="2" stroke-linejoin="round"/>` +
  `<rect x="18" y="8" width="24" height="16" fill="#e8eef5" stroke="${ink}" stroke-width="1.6"/><rect x="34" y="11" width="5" height="10" fill="${ink}"/>` +
  `<rect x="16" y="32" width="34" height="22" rx="2" fill="#fff" stroke="${ink}" stroke-width="1.6"/>${label}`;

const arrow = (mirror: boolean) =>
  `<g transform="${mirror ? 'translate(64 0) scale(-1 1)' : ''}"><path d="M20 26h22a14 14 0 0 1 0 28H26" fill="none" stroke="${accent}" stroke-width="7" stroke-linecap="round"/>` +
  `<path d="M6 26l16-14v28z" fill="${accent}" stroke="${ink}" stroke-width="1.5" stroke-linejoin="round"/></g>`;

const icons: Record<string, string> = {
  novoproj: svg(`<path d="M12 6h28l12 12v40H12z" fill="#fff" stroke="${ink}" stroke-width="2" stroke-linejoin="round"/><path d="M40 6v12h12" fill="#e8eef5" stroke="${ink}" stroke-width="2" stroke-linejoin="round"/>${gear(28, 36, 8, 11, 10, metal, 3)}${plus(47, 49)}`),
  disquete: svg(floppy()),
  pasta: svg(`<path d="M6 16h18l5 6h29v32H6z" fill="${warm}" stroke="${ink}" stroke-width="2" stroke-linejoin="round"/><path d="M6 28h52v26H6z" fill="#f4bd5c" stroke="${ink}" stroke-width="2" stroke-linejoin="round"/>`),
  desfazer: svg(arrow(false)),
  refazer: svg(arrow(true)),
  frontal: svg(`${gear(32, 32, 19, 25, 16, metal, 0)}<circle cx="32" cy="32" r="11" fill="#fff" stroke="${ink}" stroke-width="1.6"/><circle cx="32" cy="32" r="5" fill="${accent}"/>`),
  zoomfit: svg(`<path d="M6 20V6h14M44 6h14v14M58 44v14H44M20 58H6V44" fill="none" stroke="${ink}" stroke-width="4" stroke-linecap="round"/>${gear(32, 32, 10, 14, 10, metal, 3)}`),
  planeta: svg(`<circle cx="32" cy="32" r="24" fill="none" stroke="${metal}" stroke-width="3" stroke-dasharray="4 4"/>${gear(32, 14, 7, 10, 9, warm, 2.5)}${gear(32, 36, 9, 12, 11, metal, 3)}${plus(50, 50)}`),
  veloc: svg(`<path d="M50 22A22 22 0 1 0 54 38" fill="none" stroke="${accent}" stroke-width="6" stroke-linecap="round"/><path d="M56 8l-2 20-18-8z" fill="${accent}" stroke="${ink}" stroke-width="1.4" stroke-linejoin="round"/><text x="32" y="42" font-family="DejaVu Serif, serif" font-size="24" font-style="italic" text-anchor="middle" fill="${ink}">ω</text>`),
  adplanetaria: svg(`<circle cx="30" cy="30" r="24" fill="${metal}" stroke="${ink}" stroke-width="2"/><circle cx="30" cy="30" r="18" fill="#fff" stroke="${ink}" stroke-width="1.6"/>${gear(30, 30, 6, 9, 8, warm, 2)}${gear(30, 15, 4, 6, 7, metal)}${gear(30, 45, 4, 6, 7, metal)}${plus(50, 50)}`),
  acopla: svg(`${gear(18, 32, 9, 13, 10, metal, 3)}${gear(46, 32, 9, 13, 10, warm, 3)}<path d="M18 32H46" stroke="${accent}" stroke-width="5" stroke-linecap="round"/>`),
  novarel: svg(`<text x="28" y="28" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="20" text-anchor="middle" fill="${accent}">ω</text><path d="M12 34h32" stroke="${ink}" stroke-width="3"/><text x="28" y="56" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="20" text-anchor="middle" fill="${warm}">ω</text>${plus(52, 16)}`),
  salvarmarcha: svg(floppy(gear(33, 43, 6, 9, 9, warm, 2))),
  dados: svg(`<rect x="6" y="8" width="40" height="48" rx="3" fill="#fff" stroke="${ink}" stroke-width="2"/><path d="M12 20h28M12 30h28M12 40h18" stroke="${metal}" stroke-width="4" stroke-linecap="round"/>${gear(46, 44, 9, 13, 10, warm, 3.5)}`),
};

/** One tile per example: its stages side by side, each a ring with its sun and planets. */
function exampleTile(stages: readonly { solarZ: number | null; planetsZ: readonly number[]; annulusZ: number | null }[], tint: string): string {
  const w = 280;
  const h = 172;
  const cell = w / stages.length;
  let body = `<rect width="${w}" height="${h}" fill="${tint}"/>`;
  stages.forEach((stage, i) => {
    const cx = cell * (i + 0.5);
    const cy = h / 2;
    const ringR = Math.min(cell * 0.42, 70);
    const sunZ = stage.solarZ ?? 20;
    const planetZ = stage.planetsZ[0] ?? 12;
    const scale = (ringR * 0.82) / ((sunZ + 2 * planetZ) / 2);
    const sunR = (sunZ / 2) * scale;
    const planetR = (planetZ / 2) * scale;
    if (stage.annulusZ !== null) body += `<circle cx="${cx}" cy="${cy}" r="${ringR}" fill="${metal}" stroke="${ink}" stroke-width="2"/><circle cx="${cx}" cy="${cy}" r="${ringR * 0.86}" fill="#fff" stroke="${ink}" stroke-width="1.5"/>`;
    body += gear(cx, cy, sunR * 0.85, sunR, Math.max(8, Math.round(sunZ / 3)), warm, sunR * 0.25);
    for (let k = 0; k < 3; k++) {
      const a = (k / 3) * Math.PI * 2 - Math.PI / 2;
      const d = sunR + planetR;
      body += gear(cx + d * Math.cos(a), cy + d * Math.sin(a), planetR * 0.82, planetR, Math.max(7, Math.round(planetZ / 3)), metal, planetR * 0.25);
    }
  });
  return svg(body, w, h);
}

const tints = ['#eef4fb', '#f6f1e7', '#edf6ef', '#f4eef7'];

async function main() {
  await mkdir(iconsDir, { recursive: true });
  const drawings: Record<string, string> = { ...icons };
  (['EX1', 'EX2', 'EX3', 'EX4'] as const).forEach((id, i) => {
    drawings[`ex${i + 1}`] = exampleTile(builtInExamples[id].stages, tints[i]);
  });
  // These two are served as SVG; the others as PNG.
  const asSvg = new Set(['disquete', 'pasta']);
  for (const [name, text] of Object.entries(drawings)) {
    await writeFile(join(iconsDir, `${name}.svg`), text);
    if (asSvg.has(name)) await writeFile(join(publicDir, `${name}.svg`), text);
  }
  const browser = await chromium.launch({ executablePath: process.env.GIRANDEL_CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    for (const [name, text] of Object.entries(drawings)) {
      if (asSvg.has(name)) continue;
      const tile = name.startsWith('ex');
      const [w, h] = tile ? [280, 172] : [64, 64];
      await page.setViewportSize({ width: w, height: h });
      await page.setContent(`<html><body style="margin:0;background:transparent">${text}</body></html>`);
      await page.screenshot({ path: join(publicDir, `${name}.png`), omitBackground: true, clip: { x: 0, y: 0, width: w, height: h } });
    }
  } finally {
    await browser.close();
  }
}

await main();
