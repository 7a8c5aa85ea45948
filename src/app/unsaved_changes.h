#pragma once

// The question asked before unsaved changes are lost: "save", "dont_save" or "cancel".

#include <optional>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "platform/task_dialog.h"

namespace girandel::app {

// Title, sentence and buttons; the project name goes in as received.
platform::TaskDialogConfig unsaved_changes_dialog_config(const std::string& project_name,
                                                         const std::string& lang,
                                                         std::optional<std::string> owner);
// A dialog that could not be shown answers "cancel", never an error.
std::string unsaved_changes_choice(const Result<platform::TaskButton>& pressed);

std::vector<CommandEntry> unsaved_changes_command_entries();

}  // namespace girandel::app
