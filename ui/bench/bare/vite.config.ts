import { defineConfig } from 'vite';

// The bare three.js page the desktop CPU bench compares the program's view with.
export default defineConfig({
  root: __dirname,
  base: './',
  logLevel: 'warn',
  build: { outDir: 'dist', emptyOutDir: true },
});
