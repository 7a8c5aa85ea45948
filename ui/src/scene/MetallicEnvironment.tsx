import { useThree } from '@react-three/fiber';
import { useEffect } from 'react';
import { PMREMGenerator } from 'three';
import { RoomEnvironment } from 'three/examples/jsm/environments/RoomEnvironment.js';

export interface MetallicEnvironmentProps {
  enabled: boolean;
}

/** The reflections of the metallic look: a blurred room, released again when no longer wanted. */
export function MetallicEnvironment({ enabled }: MetallicEnvironmentProps) {
  const gl = useThree((s) => s.gl);
  const scene = useThree((s) => s.scene);
  useEffect(() => {
    if (!enabled) {
      const previous = scene.environment;
      scene.environment = null;
      return () => {
        scene.environment = previous;
      };
    }
    const previous = scene.environment;
    const generator = new PMREMGenerator(gl);
    generator.compileCubemapShader();
    generator.compileEquirectangularShader();
    const room = new RoomEnvironment();
    const target = generator.fromScene(room, 0.04);
    scene.environment = target.texture;
    return () => {
      scene.environment = previous;
      target.dispose();
      room.traverse((o) => {
        const mesh = o as { geometry?: { dispose(): void }; material?: { dispose(): void } };
        mesh.geometry?.dispose();
        mesh.material?.dispose();
      });
      generator.dispose();
    };
  }, [enabled, gl, scene]);
  return null;
}
