import { defineConfig } from 'vite';

// The benchmark page of the 3D view, built apart from the product's page.
export default defineConfig({
  root: __dirname,
  base: './',
  logLevel: 'warn',
  build: { outDir: 'dist', emptyOutDir: true, chunkSizeWarningLimit: 4000, minify: process.env.GIRANDEL_PROFILE ? false : 'oxc' },
});
