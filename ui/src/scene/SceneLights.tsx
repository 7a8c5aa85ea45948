import type { GearAppearance } from '../geometry/viewDimensions';

export interface SceneLightsProps {
  appearance: GearAppearance;
}

const metallicKeys: [number, number, number, number, string][] = [
  [6.5, 7.5, 9, 0.78, '#ffffff'],
  [-7.5, 3.5, 6, 0.48, '#eef3fb'],
  [1.5, -8, 4.5, 0.24, '#fff1dd'],
  [0, 10, 0, 0.03, '#ffffff'],
  [-3, -4, -6, 0.14, '#dbe4f2'],
];

export function SceneLights({ appearance }: SceneLightsProps) {
  if (appearance !== 'metallic') {
    return (
      <>
        <ambientLight intensity={0.6} />
        <directionalLight position={[3, 4, 5]} intensity={0.6} />
      </>
    );
  }
  return (
    <>
      <ambientLight intensity={0.1} />
      <hemisphereLight args={['#f6f8fb', '#adb8c8', 0.26]} />
      {metallicKeys.map(([x, y, z, intensity, color], i) => (
        <directionalLight key={i} position={[x, y, z]} intensity={intensity} color={color} />
      ))}
    </>
  );
}
