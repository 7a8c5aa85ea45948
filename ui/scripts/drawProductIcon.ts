// Draws the program's icon (a planetary set seen from the front: ring, sun, three planets and the
// carrier, with few teeth so that it still reads at 16 pixels) as SVG (ui/icons/girandel.svg) and
// renders it with headless Chromium to ui/public/icons/girandel-<size>.png, the sizes the windows
// and the desktop's icon theme take. Run after changing the drawing:
//   cd ui && npx tsx scripts/drawProductIcon.ts

import { mkdir, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const iconsDir = resolve(here, '..', 'icons');
const outDir = resolve(here, '..', 'public', 'icons');
const iconSizes = [16, 24, 32, 48, 64, 128, 256] as const;

const side = 256;
const c = side / 2;
const ink = '#1d2b38';
const fixed = (v: number) => v.toFixed(2);

/** Teeth between radii r0 (root) and r1 (tip) around (cx, cy); r1 < r0 gives a ring's inward teeth. */
function toothed(cx: number, cy: number, r0: number, r1: number, teeth: number, phase: number): string {
  const points: string[] = [];
  for (let i = 0; i < teeth; i++) {
    const a = phase + (i / teeth) * Math.PI * 2;
    const w = Math.PI / teeth;
    for (const [da, r] of [[-w * 0.6, r0], [-w * 0.25, r1], [w * 0.25, r1], [w * 0.6, r0]] as const) {
      points.push(`${fixed(cx + r * Math.cos(a + da))},${fixed(cy + r * Math.sin(a + da))}`);
    }
  }
  return points.join(' ');
}

const orbit = 66;
const angles = [-Math.PI / 2, Math.PI / 6, (5 * Math.PI) / 6];
const planet = (a: number) => {
  const x = c + orbit * Math.cos(a);
  const y = c + orbit * Math.sin(a);
  return `<polygon points="${toothed(x, y, 27, 35, 10, a)}" fill="#f2b544" stroke="${ink}" stroke-width="6" stroke-linejoin="round"/>` +
    `<circle cx="${fixed(x)}" cy="${fixed(y)}" r="8" fill="#ffffff" stroke="${ink}" stroke-width="5"/>`;
};
const arms = angles
  .map((a) => `<line x1="${c}" y1="${c}" x2="${fixed(c + orbit * Math.cos(a))}" y2="${fixed(c + orbit * Math.sin(a))}" stroke="#4f5f6f" stroke-width="14" stroke-linecap="round"/>`)
  .join('');

const productIconSvg = `<svg xmlns="http://www.w3.org/2000/svg" width="${side}" height="${side}" viewBox="0 0 ${side} ${side}">
<circle cx="${c}" cy="${c}" r="124" fill="#3c78c8" stroke="${ink}" stroke-width="6"/>
<polygon points="${toothed(c, c, 110, 100, 24, Math.PI / 24)}" fill="#eef3f9" stroke="${ink}" stroke-width="6" stroke-linejoin="round"/>
${angles.map(planet).join('')}
<polygon points="${toothed(c, c, 22, 31, 8, Math.PI / 8)}" fill="#e0673a" stroke="${ink}" stroke-width="6" stroke-linejoin="round"/>
${arms}
<circle cx="${c}" cy="${c}" r="12" fill="#4f5f6f" stroke="${ink}" stroke-width="5"/>
</svg>
`;

async function main() {
  await mkdir(iconsDir, { recursive: true });
  await mkdir(outDir, { recursive: true });
  await writeFile(join(iconsDir, 'girandel.svg'), productIconSvg);
  const browser = await chromium.launch({ executablePath: process.env.GIRANDEL_CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    for (const size of iconSizes) {
      await page.setViewportSize({ width: size, height: size });
      const scaled = productIconSvg.replace(`width="${side}" height="${side}"`, `width="${size}" height="${size}"`);
      await page.setContent(`<html><body style="margin:0;background:transparent">${scaled}</body></html>`);
      await page.screenshot({ path: join(outDir, `girandel-${size}.png`), omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } });
    }
  } finally {
    await browser.close();
  }
}

await main();
