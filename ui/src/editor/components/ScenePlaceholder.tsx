import type { ReactNode } from 'react';
import { formTexts } from '../formTexts';
import { useEditorSelector } from './editorContext';

export interface ScenePlaceholderProps {
  children?: ReactNode;
}

/** The region where the 3D view will stand; the boxes that float over the scene sit in it. */
export function ScenePlaceholder({ children }: ScenePlaceholderProps) {
  const lang = useEditorSelector((s) => s.lang);
  return (
    <div className="editor-scene" data-testid="scene-region" aria-label={formTexts[lang].scene}>
      {children}
    </div>
  );
}
