#include "platform/gtk/gtk_dialogs.h"

#include <gtk/gtk.h>

#include <cctype>
#include <vector>

namespace girandel::platform::gtk {

std::string case_blind_pattern(const std::string& extension) {
  std::string out = "*.";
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

std::string with_default_extension(const std::string& path, const FileFilter* filter) {
  if (!filter || filter->extensions.empty()) return path;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) return path;
  return path + "." + filter->extensions.front();
}

namespace {

std::optional<std::string> run_chooser(const FileDialogRequest& request, bool saving,
                                       const WindowLookup& lookup) {
  GtkWindow* owner = request.owner_label ? lookup(*request.owner_label) : nullptr;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      nullptr, owner, saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!request.start_dir.empty()) gtk_file_chooser_set_current_folder(chooser, request.start_dir.c_str());
  if (saving) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.proposed_name.empty()) {
      gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
    }
  }
  std::vector<GtkFileFilter*> filters;
  for (const FileFilter& filter : request.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, case_blind_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
    filters.push_back(gtk_filter);
  }
  if (!filters.empty()) gtk_file_chooser_set_filter(chooser, filters.front());

  std::optional<std::string> answer;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(chooser)) {
      answer = name;
      g_free(name);
      if (saving) {
        const FileFilter* chosen = nullptr;
        GtkFileFilter* selected = gtk_file_chooser_get_filter(chooser);
        for (size_t i = 0; i < filters.size(); ++i) {
          if (filters[i] == selected) chosen = &request.filters[i];
        }
        if (!chosen && !request.filters.empty()) chosen = &request.filters.front();
        answer = with_default_extension(*answer, chosen);
      }
    }
  }
  g_object_unref(native);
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
  GtkWindow* owner = config.owner_label ? lookup_(*config.owner_label) : nullptr;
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
    default:
      return TaskButton::Cancel;
  }
}

}  // namespace girandel::platform::gtk
