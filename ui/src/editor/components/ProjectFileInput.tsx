import { forwardRef } from 'react';

export interface ProjectFileInputProps {
  /** A chosen file: `read` gives its text (and may fail), `name` is the file's name. */
  onFile: (read: () => Promise<string>, name: string) => void;
}

/** The hidden file input of web mode's Open; the action clicks it. */
export const ProjectFileInput = forwardRef<HTMLInputElement, ProjectFileInputProps>(function ProjectFileInput({ onFile }, ref) {
  return (
    <input
      ref={ref}
      type="file"
      accept=".girx,application/json,.json,.doriveriro.json"
      hidden
      data-testid="project-file-input"
      onChange={(e) => {
        const input = e.currentTarget;
        const file = input.files?.[0];
        // Cleared at once, so choosing the same file again opens it again.
        input.value = '';
        if (!file) return;
        onFile(() => file.text(), file.name);
      }}
    />
  );
});
