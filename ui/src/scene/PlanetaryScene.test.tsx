import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { PlanetaryScene } from './PlanetaryScene';
import { basicStage, stage } from '../sceneLogic/testScene';

// The canvas itself needs WebGL and is left to the browser tests; rendered on the server the scene
// still runs its whole pipeline from the props and draws the parts tree.
describe('PlanetaryScene markup', () => {
  it('shows the parts tree in the scene language with a button per part', () => {
    const html = renderToStaticMarkup(
      <PlanetaryScene stages={[basicStage(1), stage(2, null, [10, 12], 60)]} velocities={null} topologyKey="t" lang="en" />,
    );
    expect(html).toContain('Planetary system');
    expect(html).toContain('Planetary 1');
    expect(html).toContain('Planet 2');
    expect((html.match(/Hide from rendering/g) ?? []).length).toBe(2 * (2 + 4 + 4));
    expect(html).toContain('tabindex="0"');
  });

  it('names every visibility button by its part, so no two buttons of the tree share a name', () => {
    const html = renderToStaticMarkup(
      <PlanetaryScene stages={[basicStage(1), stage(2, null, [10, 12], 60)]} velocities={null} topologyKey="t" lang="en" />,
    );
    const names = [...html.matchAll(/class="design-tree-btn"[^>]*aria-label="([^"]*)"/g)].map((m) => m[1]);
    expect(names).toHaveLength(3 + 2 + 4 + 4);
    expect(new Set(names).size).toBe(names.length);
    expect(names).toContain('Hide from rendering: Planetary 2');
    expect(names).toContain('Hide from rendering: Planetary 2 • Planet 2');
    expect(names).toContain('Hide from rendering: Planetary 1 • Sun');
  });

  it('marks hidden parts and their stage rows, in Portuguese by default', () => {
    const html = renderToStaticMarkup(
      <PlanetaryScene stages={[basicStage(1)]} velocities={new Map()} topologyKey="t" hiddenParts={new Set(['stage-1'])} />,
    );
    expect(html).toContain('Sistema de planetárias');
    expect(html).toContain('Mostrar na renderização');
    expect((html.match(/opacity:0.55/g) ?? []).length).toBe(5);
  });

  it('draws no tree when asked not to', () => {
    const html = renderToStaticMarkup(<PlanetaryScene stages={[basicStage(1)]} velocities={null} topologyKey="t" showDesignTree={false} />);
    expect(html).not.toContain('design-tree-btn');
  });
});
