export interface SectionHeaderProps {
  title: string;
  open: boolean;
  onToggle: () => void;
  divider?: boolean;
}

/** A section's title button with its chevron (kept out of its name), and the divider below it. */
export function SectionHeader({ title, open, onToggle, divider = true }: SectionHeaderProps) {
  return (
    <>
      <button type="button" className="win-data-title-btn" aria-expanded={open} onClick={onToggle}>
        <span aria-hidden="true">{open ? '▾' : '▸'} </span>{title}
      </button>
      {divider && open && <div className="editor-divider" />}
    </>
  );
}
