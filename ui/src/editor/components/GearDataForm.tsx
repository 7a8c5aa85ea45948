import { useEditorSelector, useGearFormState } from './editorContext';
import { GearSharedForm } from './GearSharedForm';
import { GearStageTable } from './GearStageTable';

export interface GearDataFormProps {
  /** Prefix of the test ids, so the section and the dialog can be told apart. */
  testPrefix: string;
}

/** The shared form while "Same data for all planetaries" is on, else the stage table. */
export function GearDataForm({ testPrefix }: GearDataFormProps) {
  const editor = useEditorSelector((s) => s.editor);
  const lang = useEditorSelector((s) => s.lang);
  const form = useGearFormState();
  return editor.gear.sameForAllPlanetaries ? (
    <GearSharedForm form={form} editor={editor} lang={lang} testPrefix={testPrefix} />
  ) : (
    <GearStageTable form={form} editor={editor} lang={lang} testPrefix={testPrefix} />
  );
}
