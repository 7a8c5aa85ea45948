import { Component, type ReactNode } from 'react';

export interface SceneErrorBoundaryProps {
  /** Shown in place of the view once it has failed (no WebGL, a lost context, a broken solid). */
  failureText: string;
  children?: ReactNode;
}

/** A failure inside the 3D view leaves the rest of the editor working and says why the view is empty. */
export class SceneErrorBoundary extends Component<SceneErrorBoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch(error: unknown) {
    console.error('The 3D view failed', error);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <p className="editor-scene-failed" role="status" data-testid="scene-failed">
        {this.props.failureText}
      </p>
    );
  }
}
