export interface SectionHeaderProps {
  title: string;
  open: boolean;
  onToggle: () => void;
  divider?: boolean;
}

/** A section's title button with its chevron, and the divider below it. */
export function SectionHeader({ title, open, onToggle, divider = true }: SectionHeaderProps) {
  return (
    <>
      <button type="button" className="win-data-title-btn" aria-expanded={open} onClick={onToggle}>
        {open ? '▾' : '▸'} {title}
      </button>
      {divider && open && <div className="editor-divider" />}
    </>
  );
}
