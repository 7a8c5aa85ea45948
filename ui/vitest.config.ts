import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx', 'tests/**/*.test.ts'],
    environment: 'node',
    // CI machines may have two cores and other work: the heavy suites (geometry, the file reader's
    // fuzzing) get the same generous bound as the browser tests, which only turns a hang into a failure.
    testTimeout: 180000,
  },
});
