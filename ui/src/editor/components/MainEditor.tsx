import { useEffect, useState } from 'react';
import { getLanguage } from '../../core/language';
import { defaultPreferences, loadStoredPreferences, storePreferences, type Preferences } from '../../core/preferences';
import type { Language } from '../../core/textDictionary';
import { createEditorStore } from '../editorStore';
import { createGearFormStore } from '../gearFormStore';
import { createRecordingState } from '../../video/recordingState';
import { EditorContext, type EditorServices } from './editorContext';
import { EditorLayout } from './EditorLayout';

export interface MainEditorProps {
  /** The language the editor starts in; the stored page language by default. */
  initialLang?: Language;
  /** The stored preferences by default, else the defaults of the language. */
  preferences?: Preferences;
}

/** The main window's editor: it owns the editor store and the gear data form for its whole life. */
export function MainEditor({ initialLang, preferences }: MainEditorProps) {
  const [services] = useState<EditorServices>(() => {
    const lang = initialLang ?? getLanguage();
    const store = createEditorStore({
      lang,
      preferences: preferences ?? loadStoredPreferences() ?? defaultPreferences(lang),
      onPreferencesChange: (changed) => storePreferences(changed),
    });
    return { store, gearForm: createGearFormStore(store), recording: createRecordingState() };
  });
  useEffect(() => () => services.store.dispose(), [services]);
  return (
    <EditorContext.Provider value={services}>
      <EditorLayout />
    </EditorContext.Provider>
  );
}
