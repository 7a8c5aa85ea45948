/*
 * Builds the dialog from the current settings, runs it in a nested loop and reads the fields back
 * only when OK ended that loop. Since other handlers run meanwhile, the dialog can be destroyed
 * under the function, so each later use of its widgets depends on the flag that note_gone sets.
 * Cancelling, closing and end_modal_dialogs all lead to the same empty answer.
 */
#include "platform/gtk/x264_settings_dialog.h"

#include <string>

namespace girandel::platform::gtk {

namespace {

void note_gone(GtkWidget*, gpointer gone) { *static_cast<bool*>(gone) = true; }

}  // namespace

std::optional<ffmpeg::X264Settings> run_x264_settings_dialog(GtkWindow* owner,
                                                             const ffmpeg::X264Settings& current) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      "x264 settings", owner,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "_Cancel",
      GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);

  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 12);

  // The mnemonic needs its field: Alt+P on "_Preset" moves the focus to the combo box beside the
  // label.
  auto add_row = [&](int row, const char* text, GtkWidget* field) {
    GtkWidget* label = gtk_label_new_with_mnemonic(text);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), field);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), field, 1, row, 1, 1);
  };

  GtkWidget* preset = gtk_combo_box_text_new();
  // A preset name that is not in the list leaves this at 0, so the first preset is shown selected.
  int active = 0, index = 0;
  for (std::string_view name : ffmpeg::x264_presets()) {
    gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(preset), std::string(name).c_str(),
                              std::string(name).c_str());
    if (name == current.preset) active = index;
    ++index;
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(preset), active);
  add_row(0, "_Preset (speed)", preset);

  GtkWidget* crf = gtk_spin_button_new_with_range(ffmpeg::kMinCrf, ffmpeg::kMaxCrf, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(crf), current.crf);
  gtk_widget_set_tooltip_text(crf, "Constant rate factor: lower is better quality and larger files");
  add_row(1, "_Quality (CRF)", crf);

  GtkWidget* keyint = gtk_spin_button_new_with_range(ffmpeg::kMinKeyint, ffmpeg::kMaxKeyint, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(keyint), current.keyint);
  add_row(2, "_Key-frame interval (frames)", keyint);

  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);
  // gtk_dialog_run shows the dialog itself but not the grid added to it, so everything is shown
  // here.
  gtk_widget_show_all(dialog);

  // The owner may close while the dialog is up (its page can close its window at any time); the
  // dialog then goes with it and the run ends as cancelled. Our own reference keeps the object
  // alive until we are done with it, and the flag tells that its widgets are gone.
  g_object_ref(dialog);
  bool gone = false;
  const gulong watch = g_signal_connect(dialog, "destroy", G_CALLBACK(note_gone), &gone);
  std::optional<ffmpeg::X264Settings> chosen;
  // The flag is tested before any field is read, as the fields die with the dialog.
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK && !gone) {
    ffmpeg::X264Settings settings;
    // The text is a copy to be freed, or null when no row is active; the preset passed in then
    // stays.
    gchar* id = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(preset));
    settings.preset = id != nullptr ? id : current.preset;
    g_free(id);
    settings.crf = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(crf));
    settings.keyint = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(keyint));
    chosen = settings;
  }
  // Once destroyed, the dialog has already dropped its handlers, so there is nothing left to
  // disconnect.
  if (!gone) {
    g_signal_handler_disconnect(dialog, watch);
    gtk_widget_destroy(dialog);
  }
  g_object_unref(dialog);
  return chosen;
}

}  // namespace girandel::platform::gtk
