/*
 * Runs the file chooser and the question box inside gtk_dialog_run and turns their outcome into
 * plain values. Opening and saving share run_chooser. When saving, a response handler works out
 * the final path and asks about an existing file while the chooser is still open; the answer is
 * then worked out again by the same function, so both speak of the same name. Once
 * modal_dialogs_ended() is true no new dialog is run, and an open file chooser gives no path.
 */
#include "platform/gtk/gtk_dialogs.h"

#include <gtk/gtk.h>

#include <cctype>
#include <vector>

#include "platform/gtk/modal_dialogs.h"

namespace girandel::platform::gtk {

// A letter becomes a set of its two cases, and a glob sign is put in brackets so that it matches
// only itself: "a*1" gives "*.[aA][*]1".
std::string case_blind_pattern(const std::string& extension) {
  std::string out = "*.";
  // Unsigned, because std::isalpha and its kin are undefined for the negative values that bytes
  // above 127 have where char is signed.
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      out += '[';
      out += static_cast<char>(std::tolower(c));
      out += static_cast<char>(std::toupper(c));
      out += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      out += '[';
      out += static_cast<char>(c);
      out += ']';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Only the part after the last slash is searched for a dot, so a dotted folder does not count:
// with "girx" as the first extension, "/a.b/plan" becomes "/a.b/plan.girx". Without a filter, or
// with one that has no extensions, the path stays as it is.
std::string with_default_extension(const std::string& path, const FileFilter* filter) {
  if (!filter || filter->extensions.empty()) return path;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A dot at the very start marks a hidden file, not an extension: ".plan" becomes ".plan.girx".
  // Any later dot counts, even a last one, so "plan." is left alone.
  if (dot != std::string::npos && dot != 0) return path;
  return path + "." + filter->extensions.front();
}

namespace {

// What a save dialog's answer needs: the request and the GTK filters made from it, in order.
struct SaveChooser {
  const FileDialogRequest* request;
  // Entry i was made from request->filters[i]; path_to_save relies on the two lists having the
  // same order and length.
  std::vector<GtkFileFilter*> filters;
};

// The path the file will really get: the chosen filter's first extension is added to a name
// typed without one.
std::optional<std::string> path_to_save(GtkFileChooser* chooser, const SaveChooser& save) {
  char* name = gtk_file_chooser_get_filename(chooser);
  if (!name) return std::nullopt;
  std::string path = name;
  g_free(name);
  const FileFilter* chosen = nullptr;
  GtkFileFilter* selected = gtk_file_chooser_get_filter(chooser);
  // The filters are matched by pointer, not by name, so two filters with the same name are still
  // told apart.
  for (size_t i = 0; i < save.filters.size(); ++i) {
    if (save.filters[i] == selected) chosen = &save.request->filters[i];
  }
  // When the chooser's current filter is none of ours, the first one stands in; with no filters at
  // all, chosen stays null and the name is kept as typed.
  if (!chosen && !save.request->filters.empty()) chosen = &save.request->filters.front();
  return with_default_extension(path, chosen);
}

// GTK's own question and words, about the name the file will have.
bool confirm_replace(GtkWindow* chooser, const std::string& path) {
  char* base = g_path_get_basename(path.c_str());
  char* folder = g_path_get_dirname(path.c_str());
  // File names may hold bytes that are not UTF-8, which GTK labels need, so display forms are
  // shown. Only the last part of the folder appears: for "/data/plans/a.girx" the question names
  // "a.girx" and "plans".
  char* folder_name = g_filename_display_basename(folder);
  char* shown = g_filename_display_name(base);
  GtkWidget* question = gtk_message_dialog_new(
      chooser, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      g_dgettext("gtk30", "A file named “%s” already exists.  Do you want to replace it?"), shown);
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(question),
      g_dgettext("gtk30", "The file already exists in “%s”.  Replacing it will overwrite its contents."),
      folder_name);
  gtk_dialog_add_button(GTK_DIALOG(question), g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(question), g_dgettext("gtk30", "_Replace"), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  // The dialog has put the texts into its labels by now, so the strings can be freed before it
  // runs.
  g_free(shown);
  g_free(folder_name);
  g_free(folder);
  g_free(base);
  // The end of modal dialogs can come before the question or while it is up; either way the answer
  // is no, even if Replace was pressed.
  const bool replace =
      !modal_dialogs_ended() && gtk_dialog_run(GTK_DIALOG(question)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(question);
  return replace && !modal_dialogs_ended();
}

// Runs before gtk_dialog_run's own handler: stopping the signal keeps the dialog open, with the
// user's name still in it, when the user does not want the file replaced.
void on_save_response(GtkDialog* dialog, int response, gpointer data) {
  if (response != GTK_RESPONSE_ACCEPT) return;
  const auto path = path_to_save(GTK_FILE_CHOOSER(dialog), *static_cast<SaveChooser*>(data));
  // With no path, or a name not yet in use, the signal goes on and the chooser ends as usual.
  if (!path || !g_file_test(path->c_str(), G_FILE_TEST_EXISTS)) return;
  if (!confirm_replace(GTK_WINDOW(dialog), *path))
    g_signal_stop_emission_by_name(dialog, "response");
}

std::optional<std::string> run_chooser(const FileDialogRequest& request, bool saving,
                                       const WindowLookup& lookup) {
  if (modal_dialogs_ended()) return std::nullopt;
  GtkWindow* owner = request.owner_label ? lookup(*request.owner_label) : nullptr;
  // A dialog of our own, not GtkFileChooserNative: its response signal is where the name, with
  // the extension that will be added, is checked before the dialog ends.
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      nullptr, owner, saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL,
      saving ? g_dgettext("gtk30", "_Save") : g_dgettext("gtk30", "_Open"), GTK_RESPONSE_ACCEPT,
      nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!request.start_dir.empty()) gtk_file_chooser_set_current_folder(chooser, request.start_dir.c_str());
  // The response handler holds the address of this local, so it must outlive the dialog, which is
  // destroyed before the function returns.
  SaveChooser save{&request, {}};
  if (saving) {
    // GTK's own check would ask about the name as typed and miss the extension added later: "plan"
    // may be free while "plan.girx" exists.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
    if (!request.proposed_name.empty()) {
      gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
    }
  }
  for (const FileFilter& filter : request.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, case_blind_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
    save.filters.push_back(gtk_filter);
  }
  // Chosen explicitly, so that the filter shown and the extension added agree from the start.
  if (!save.filters.empty()) gtk_file_chooser_set_filter(chooser, save.filters.front());
  // Connected before gtk_dialog_run connects its own handler, since handlers run in the order of
  // connection and this one must be able to stop the signal first.
  if (saving) g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), &save);

  std::optional<std::string> answer;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT && !modal_dialogs_ended()) {
    if (saving) {
      // The name is read from the chooser's widgets, so this has to come before the dialog is
      // destroyed.
      answer = path_to_save(chooser, save);
    } else if (char* name = gtk_file_chooser_get_filename(chooser)) {
      answer = name;
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  return answer;
}

}  // namespace

std::optional<std::string> GtkFileDialogs::save(const FileDialogRequest& request) {
  return run_chooser(request, true, lookup_);
}

std::optional<std::string> GtkFileDialogs::open(const FileDialogRequest& request) {
  return run_chooser(request, false, lookup_);
}

Result<TaskButton> GtkTaskDialog::show(const TaskDialogConfig& config) {
  if (modal_dialogs_ended()) return TaskButton::Cancel;
  GtkWindow* owner = config.owner_label ? lookup_(*config.owner_label) : nullptr;
  // The content goes through "%s", so a percent sign in it is shown and not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "%s", config.content.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), config.title.c_str());
  // GTK's own translations of the button labels, so they follow the desktop's language.
  if (config.yes) gtk_dialog_add_button(GTK_DIALOG(dialog), g_dgettext("gtk30", "_Yes"), GTK_RESPONSE_YES);
  if (config.no) gtk_dialog_add_button(GTK_DIALOG(dialog), g_dgettext("gtk30", "_No"), GTK_RESPONSE_NO);
  if (config.cancel) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL);
  }
  const int default_response = config.default_button == TaskButton::Yes  ? GTK_RESPONSE_YES
                               : config.default_button == TaskButton::No ? GTK_RESPONSE_NO
                                                                         : GTK_RESPONSE_CANCEL;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), default_response);
  gtk_window_set_deletable(GTK_WINDOW(dialog), config.allow_cancellation);

  int response = GTK_RESPONSE_NONE;
  // gtk_dialog_run keeps a delete event from destroying the dialog, which is why the same one can
  // be run again.
  for (;;) {
    response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Without cancellation, Esc and the close box do not end the question.
    if (config.allow_cancellation || response != GTK_RESPONSE_DELETE_EVENT) break;
  }
  gtk_widget_destroy(dialog);
  switch (response) {
    case GTK_RESPONSE_YES:
      return TaskButton::Yes;
    case GTK_RESPONSE_NO:
      return TaskButton::No;
    // Esc, the close box and a dialog ended without a button all count as Cancel, even when no
    // Cancel button was shown.
    default:
      return TaskButton::Cancel;
  }
}

}  // namespace girandel::platform::gtk
