import { defineConfig } from 'vite';

// Relative asset paths, so the same build serves from a web server and from the desktop program's
// own scheme. TSX goes through Vite's built-in transformer with the automatic JSX runtime.
export default defineConfig({
  base: './',
  build: { outDir: 'dist', emptyOutDir: true },
  // The export's joining worker loads its WebAssembly library as a chunk of its own.
  worker: { format: 'es' },
  preview: { host: '127.0.0.1', strictPort: false },
});
