import { Component, type ReactNode } from 'react';

export interface SceneErrorBoundaryProps {
  children?: ReactNode;
}

/** A failure inside the 3D view leaves the rest of the editor working; the view is left empty. */
export class SceneErrorBoundary extends Component<SceneErrorBoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch(error: unknown) {
    console.error('The 3D view failed', error);
  }

  override render() {
    return this.state.failed ? null : this.props.children;
  }
}
