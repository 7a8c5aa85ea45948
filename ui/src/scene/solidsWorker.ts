// The worker that builds gear and ring solids away from the page's thread and hands the arrays back.
import { answerSolidsMessage, type SolidsMessage } from '../geometry/solids/partSolids';

const scope = self as unknown as {
  onmessage: ((e: MessageEvent<SolidsMessage>) => void) | null;
  postMessage(message: unknown, transfer: Transferable[]): void;
};

scope.onmessage = (e) => {
  const { answer, transfer } = answerSolidsMessage(e.data);
  scope.postMessage(answer, transfer);
};
