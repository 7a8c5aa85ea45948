// What each folder may import: the geometry is pure and shared by the 3D view and the export,
// the scene's logic is pure and the view's own, and only the scene draws with React. Above them the
// page stands in rooms, each over the ones below it: the core, the bridge to the desktop program,
// the video's recording, the editor, the auxiliary windows and the frame around the editor.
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
  /** Tests and their fixtures may lean on the scene's logic or the editor's examples. */
  testsForbidden?: (target: string) => boolean;
  /** Modules of src (as `folder/file`, without extension) the folder may take types from, never values. */
  typesOnly?: string[];
}

/** Every room above the core, lowest first: each may import the rooms before it (and itself), never those after. */
const rooms = ['bridge', 'geometry', 'sceneLogic', 'scene', 'export', 'video', 'editor', 'windows', 'frame'];
const above = (room: string) => rooms.slice(rooms.indexOf(room) + 1);
const oneOf = (list: string[]) => (t: string) => list.includes(t);
const except = (list: string[], ...allowed: string[]) => list.filter((t) => !allowed.includes(t));

const rules: Rule[] = [
  { folder: 'core', forbidden: (t) => drawing(t) || rooms.includes(t), testsForbidden: (t) => drawing(t) || except(rooms, 'editor').includes(t) },
  { folder: 'bridge', forbidden: oneOf(above('bridge')) },
  {
    folder: 'geometry',
    forbidden: (t) => drawing(t) || rooms.includes(t),
    testsForbidden: (t) => drawing(t) || except(rooms, 'sceneLogic').includes(t),
  },
  { folder: 'sceneLogic', forbidden: (t) => drawing(t) || ['bridge', ...above('sceneLogic')].includes(t) },
  { folder: 'scene', forbidden: oneOf(above('scene')), testsForbidden: oneOf(except(above('scene'), 'editor')) },
  { folder: 'export', forbidden: (t) => drawing(t) || ['bridge', 'scene', 'sceneLogic', ...above('export')].includes(t) },
  { folder: 'video', forbidden: oneOf(above('video')) },
  // The editor takes the recording's runner from the frame, through its props.
  { folder: 'editor', forbidden: oneOf(above('editor')), typesOnly: ['video/exportVideo'] },
  { folder: 'windows', forbidden: oneOf(above('windows')) },
];

/** The module of src a specifier of `file` names, as `folder/file` without extension. */
const moduleOf = (file: string, specifier: string) =>
  relative(srcDir, resolve(dirname(file), specifier)).split(sep).join('/').replace(/\.tsx?$/, '');

/** The modules a source takes values from: what `importedModules` finds, less the type-only imports. */
function valueModules(text: string): string[] {
  const typeOnly = /^\s*(?:import|export)\s+type\s[^'"]*?\sfrom\s*['"]([^'"]+)['"]/gm;
  const types = [...text.matchAll(typeOnly)].map((m) => m[1]);
  const all = importedModules(text);
  for (const t of types) all.splice(all.indexOf(t), 1);
  return all;
}

const isTestSource = (file: string) => /\.test\.tsx?$/.test(file) || file.split(sep).includes('testFixtures');

function breaches(rule: Rule): string[] {
  const out: string[] = [];
  for (const file of sourcesUnder(join(srcDir, rule.folder))) {
    const forbidden = isTestSource(file) && rule.testsForbidden ? rule.testsForbidden : rule.forbidden;
    const text = readFileSync(file, 'utf8');
    for (const specifier of importedModules(text)) {
      const target = targetOf(file, specifier);
      if (target !== rule.folder && forbidden(target)) out.push(`${relative(srcDir, file)} imports ${specifier}`);
    }
    for (const specifier of valueModules(text)) {
      if (specifier.startsWith('.') && rule.typesOnly?.includes(moduleOf(file, specifier))) {
        out.push(`${relative(srcDir, file)} imports values of ${specifier}`);
      }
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
    expect(valueModules(text)).toEqual(['react', '@react-three/fiber', './side-effect', '../sceneLogic/palette', '../scene/worker.ts']);
  });

  it('places every folder of the page among the rooms', () => {
    const folders = readdirSync(srcDir, { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name);
    expect(folders.sort()).toEqual(['core', ...rooms].sort());
  });
});
