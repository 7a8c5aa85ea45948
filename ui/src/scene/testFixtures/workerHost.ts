// Runs the solids worker's own module in a Node worker thread, with the worker globals it uses
// (onmessage, postMessage) wired to the thread's port. Test use only.
import { parentPort } from 'node:worker_threads';

const port = parentPort!;
(globalThis as unknown as { self: unknown }).self = {
  set onmessage(handler: (e: { data: unknown }) => void) {
    port.on('message', (data) => handler({ data }));
  },
  postMessage: (message: unknown, transfer: ArrayBuffer[]) => port.postMessage(message, transfer),
};
await import('../solidsWorker');
port.postMessage('ready');
