// What each folder may import: the geometry is pure and shared by the 3D view and the export,
// the scene's logic is pure and the view's own, and only the scene draws with React.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const srcDir = dirname(fileURLToPath(import.meta.url));

function sourcesUnder(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = join(dir, e.name);
    if (e.isDirectory()) return sourcesUnder(p);
    return /\.(ts|tsx)$/.test(e.name) ? [p] : [];
  });
}

/** Every module a source names: static imports and re-exports, dynamic imports and worker URLs. */
function importedModules(text: string): string[] {
  const found: string[] = [];
  const patterns = [
    /^\s*(?:import|export)\s[^'"]*?\sfrom\s*['"]([^'"]+)['"]/gm,
    /^\s*import\s*['"]([^'"]+)['"]/gm,
    /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g,
    /\bnew\s+URL\(\s*['"]([^'"]+)['"]/g,
  ];
  for (const re of patterns) for (const m of text.matchAll(re)) found.push(m[1]);
  return found;
}

/** The top folder of src (or the package) a module of `file` names. */
function targetOf(file: string, specifier: string): string {
  if (!specifier.startsWith('.')) return specifier;
  const rel = relative(srcDir, resolve(dirname(file), specifier));
  return rel.startsWith('..') ? rel : rel.split(sep)[0];
}

const drawing = (t: string) => t === 'react' || t.startsWith('react/') || t.startsWith('react-dom') || t.startsWith('@react-three/');

interface Rule {
  folder: string;
  forbidden: (target: string) => boolean;
  /** Tests may lean on the scene's logic for their fixtures. */
  testsForbidden?: (target: string) => boolean;
}

const rules: Rule[] = [
  {
    folder: 'geometry',
    forbidden: (t) => drawing(t) || ['scene', 'sceneLogic', 'editor', 'shell', 'export', 'video'].includes(t),
    testsForbidden: (t) => drawing(t) || ['scene', 'editor', 'shell', 'export', 'video'].includes(t),
  },
  { folder: 'sceneLogic', forbidden: (t) => drawing(t) || ['scene', 'editor', 'shell', 'export', 'video'].includes(t) },
  { folder: 'export', forbidden: (t) => drawing(t) || ['scene', 'sceneLogic'].includes(t) },
];

function breaches(rule: Rule): string[] {
  const out: string[] = [];
  for (const file of sourcesUnder(join(srcDir, rule.folder))) {
    const isTest = /\.test\.tsx?$/.test(file);
    const forbidden = isTest && rule.testsForbidden ? rule.testsForbidden : rule.forbidden;
    for (const specifier of importedModules(readFileSync(file, 'utf8'))) {
      if (forbidden(targetOf(file, specifier))) out.push(`${relative(srcDir, file)} imports ${specifier}`);
    }
  }
  return out;
}

describe('folder rules', () => {
  it.each(rules.map((r) => [r.folder, r] as const))('%s imports only what it may', (_folder, rule) => {
    expect(breaches(rule)).toEqual([]);
  });

  it('finds every form of import a source can use', () => {
    const text = [
      "import { a } from 'react';",
      'import type {',
      '  B,',
      "} from '../scene/GearPart';",
      "export { c } from '@react-three/fiber';",
      "import './side-effect';",
      "const m = await import('../sceneLogic/palette');",
      "const w = new Worker(new URL('../scene/worker.ts', import.meta.url), { type: 'module' });",
      "// the word from 'nowhere' in a comment line is not an import",
    ].join('\n');
    expect(importedModules(text)).toEqual([
      'react',
      '../scene/GearPart',
      '@react-three/fiber',
      './side-effect',
      '../sceneLogic/palette',
      '../scene/worker.ts',
    ]);
  });
});
