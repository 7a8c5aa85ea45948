// Draws the program's logo (a planetary set: ring, sun, three planets and the carrier) as SVG and
// renders it to ui/public/logo-girandel.png with headless Chromium. Run after changing the drawing:
//   cd ui && npx tsx scripts/drawLogo.ts

import { writeFile } from 'node:fs/promises';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const size = 360;
const c = size / 2;
const ink = '#22313f';

/** Teeth as a closed polygon between the root and tip radii; inward teeth for the ring. */
function toothed(r0: number, r1: number, teeth: number, phase = 0): string {
  const points: string[] = [];
  for (let i = 0; i < teeth; i++) {
    const a = phase + (i / teeth) * Math.PI * 2;
    const w = Math.PI / teeth;
    for (const [da, r] of [[-w * 0.55, r0], [-w * 0.22, r1], [w * 0.22, r1], [w * 0.55, r0]] as const) {
      points.push(`${(c + r * Math.cos(a + da)).toFixed(2)},${(c + r * Math.sin(a + da)).toFixed(2)}`);
    }
  }
  return points.join(' ');
}

function planet(angle: number): string {
  const orbit = 92;
  const x = c + orbit * Math.cos(angle);
  const y = c + orbit * Math.sin(angle);
  const pts: string[] = [];
  const teeth = 14;
  for (let i = 0; i < teeth; i++) {
    const a = (i / teeth) * Math.PI * 2 + angle;
    const w = Math.PI / teeth;
    for (const [da, r] of [[-w * 0.55, 40], [-w * 0.22, 48], [w * 0.22, 48], [w * 0.55, 40]] as const) {
      pts.push(`${(x + r * Math.cos(a + da)).toFixed(2)},${(y + r * Math.sin(a + da)).toFixed(2)}`);
    }
  }
  return `<polygon points="${pts.join(' ')}" fill="#f2b544" stroke="${ink}" stroke-width="3" stroke-linejoin="round"/>` +
    `<circle cx="${x.toFixed(2)}" cy="${y.toFixed(2)}" r="9" fill="#fff" stroke="${ink}" stroke-width="3"/>`;
}

const angles = [-Math.PI / 2, Math.PI / 6, (5 * Math.PI) / 6];
const carrier = angles
  .map((a) => `<line x1="${c}" y1="${c}" x2="${(c + 92 * Math.cos(a)).toFixed(2)}" y2="${(c + 92 * Math.sin(a)).toFixed(2)}" stroke="#5b6b7b" stroke-width="14" stroke-linecap="round"/>`)
  .join('');

const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">
<circle cx="${c}" cy="${c}" r="172" fill="#3c78c8" stroke="${ink}" stroke-width="4"/>
<polygon points="${toothed(148, 140, 48, Math.PI / 48)}" fill="#eef3f9" stroke="${ink}" stroke-width="3" stroke-linejoin="round"/>
${angles.map(planet).join('')}
<polygon points="${toothed(36, 46, 12, Math.PI / 12)}" fill="#e0673a" stroke="${ink}" stroke-width="3" stroke-linejoin="round"/>
${carrier}
<circle cx="${c}" cy="${c}" r="14" fill="#5b6b7b" stroke="${ink}" stroke-width="3"/>
</svg>`;

const browser = await chromium.launch({ executablePath: process.env.GIRANDEL_CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const page = await browser.newPage({ viewport: { width: size, height: size } });
  await page.setContent(`<html><body style="margin:0;background:transparent">${svg}</body></html>`);
  const png = await page.locator('svg').screenshot({ omitBackground: true });
  await writeFile(resolve(here, '..', 'public', 'logo-girandel.png'), png);
} finally {
  await browser.close();
}
