// A bare three.js page: one turning mesh of about 87,000 triangles filling the whole window, drawn
// every display frame the way a plain three.js page does, with the lights and material of the
// program's solid look. The desktop CPU bench runs it in a bare WebKit2GTK window.

import { AmbientLight, Color, DirectionalLight, Mesh, MeshStandardMaterial, PerspectiveCamera, Scene, TorusKnotGeometry, WebGLRenderer } from 'three';

const renderer = new WebGLRenderer({ antialias: true, powerPreference: 'high-performance' });
renderer.setPixelRatio(Math.min(2, Math.max(1, window.devicePixelRatio)));
document.body.appendChild(renderer.domElement);
const scene = new Scene();
scene.background = new Color('#f9f9fb');
scene.add(new AmbientLight(0xffffff, 0.6));
const light = new DirectionalLight(0xffffff, 0.8);
light.position.set(3, 4, 5);
scene.add(light);
// 600 × 72 segments, two triangles each: 86,400 triangles.
const knot = new Mesh(new TorusKnotGeometry(10, 3, 600, 72), new MeshStandardMaterial({ color: '#9aa4b1', metalness: 0.2, roughness: 0.6 }));
scene.add(knot);
const camera = new PerspectiveCamera(25, 1, 0.1, 1000);
camera.position.set(0, 0, 70);

function resize() {
  renderer.setSize(window.innerWidth, window.innerHeight, false);
  camera.aspect = window.innerWidth / Math.max(1, window.innerHeight);
  camera.updateProjectionMatrix();
}
window.addEventListener('resize', resize);
resize();

let frames = 0;
renderer.setAnimationLoop((t) => {
  knot.rotation.z = t / 2000;
  knot.rotation.y = t / 5000;
  renderer.render(scene, camera);
  frames += 1;
  if (frames === 10) document.title = 'bare:drawing';
});
