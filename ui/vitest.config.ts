import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx', 'tests/**/*.test.ts'],
    environment: 'node',
    // CI machines may have two cores; the geometry suites are heavy but not slow enough to hang.
    testTimeout: 20000,
  },
});
