#pragma once

// A modal question with the system's Yes, No and Cancel buttons.

#include <optional>
#include <string>

#include "common/result.h"

namespace girandel::platform {

enum class TaskButton { Yes, No, Cancel };

struct TaskDialogConfig {
  std::optional<std::string> owner_label;
  std::string title;
  std::string content;
  bool yes = true;
  bool no = true;
  bool cancel = true;
  TaskButton default_button = TaskButton::Yes;
  // Esc and the close box answer Cancel.
  bool allow_cancellation = true;
  friend bool operator==(const TaskDialogConfig&, const TaskDialogConfig&) = default;
};

class TaskDialog {
 public:
  virtual ~TaskDialog() = default;

  // The button pressed (a dialog closed otherwise answers Cancel), or the failure to show it.
  virtual Result<TaskButton> show(const TaskDialogConfig& config) = 0;
};

}  // namespace girandel::platform
