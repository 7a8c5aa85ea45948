/*
 * Asks whether to save a project before its changes are lost and turns the pressed button into the
 * word the page receives. The command builds the dialog's configuration, shows it and maps the
 * result, so failures also end in an ordinary answer.
 */
#include "app/unsaved_changes.h"

#include "app/app_config.h"
#include "app/text.h"

namespace girandel::app {

namespace {

Result<Json> show_unsaved_changes_dialog(CommandContext& c, const std::vector<ArgValue>& v) {
  std::optional<std::string> owner;
  // Without a main window the dialog is shown with no owner, instead of naming a window that does
  // not exist.
  if (c.platform.shell.window_exists("main")) owner = "main";
  const auto config = unsaved_changes_dialog_config(std::get<std::string>(v[0]),
                                                    std::get<std::string>(v[1]), owner);
  return Json(unsaved_changes_choice(c.platform.task_dialog.show(config)));
}

}  // namespace

platform::TaskDialogConfig unsaved_changes_dialog_config(const std::string& project_name,
                                                         const std::string& lang,
                                                         std::optional<std::string> owner) {
  platform::TaskDialogConfig config;
  config.owner_label = std::move(owner);
  config.title = std::string(kProductName);
  // Any code other than "en" in either case gives Portuguese, so "en-US" does too.
  config.content = is_english_code(lang)
                       ? "Do you want to save changes to " + project_name + "?"
                       : "Deseja salvar as alterações em " + project_name + "?";
  config.yes = config.no = config.cancel = true;
  config.default_button = platform::TaskButton::Yes;
  config.allow_cancellation = true;
  return config;
}

std::string unsaved_changes_choice(const Result<platform::TaskButton>& pressed) {
  if (!pressed) return "cancel";
  switch (*pressed) {
    case platform::TaskButton::Yes: return "save";
    case platform::TaskButton::No: return "dont_save";
    case platform::TaskButton::Cancel: return "cancel";
  }
  // Reached only if the button holds a value outside the three enumerators; cancelling loses no
  // changes.
  return "cancel";
}

std::vector<CommandEntry> unsaved_changes_command_entries() {
  return {{"show_unsaved_changes_dialog",
           {{"projectName", ArgKind::Text}, {"lang", ArgKind::Text}},
           show_unsaved_changes_dialog}};
}

}  // namespace girandel::app
