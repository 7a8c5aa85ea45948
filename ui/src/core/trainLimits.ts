// The largest train the program holds: no real transmission needs more. The editor adds no stage or
// planet beyond these, the window bus carries no more, so every train the editor holds reaches the
// gear data window, and a project file that asks for more is refused rather than left to stall the page.

/** Stages in one train. */
export const maxStages = 64;
/** Planets in one stage's chain. */
export const maxChainPlanets = 16;
