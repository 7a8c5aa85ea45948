// The largest train the program holds: no real transmission needs more, and a project file that asks
// for more is refused rather than left to stall the page.

/** Stages in one train. */
export const maxStages = 64;
/** Planets in one stage's chain. */
export const maxChainPlanets = 16;
