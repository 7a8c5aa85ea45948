#pragma once

// The file chooser and the Yes/No/Cancel question over GTK. Both run modal to their owner.

#include <functional>
#include <string>

#include "platform/file_dialogs.h"
#include "platform/task_dialog.h"

typedef struct _GtkWindow GtkWindow;

namespace girandel::platform::gtk {

// Finds a window of ours by label; nullptr when there is none.
using WindowLookup = std::function<GtkWindow*(const std::string& label)>;

class GtkFileDialogs : public FileDialogs {
 public:
  explicit GtkFileDialogs(WindowLookup lookup) : lookup_(std::move(lookup)) {}
  std::optional<std::string> save(const FileDialogRequest& request) override;
  std::optional<std::string> open(const FileDialogRequest& request) override;

 private:
  WindowLookup lookup_;
};

class GtkTaskDialog : public TaskDialog {
 public:
  explicit GtkTaskDialog(WindowLookup lookup) : lookup_(std::move(lookup)) {}
  Result<TaskButton> show(const TaskDialogConfig& config) override;

 private:
  WindowLookup lookup_;
};

// "girx" -> "*.[gG][iI][rR][xX]": GTK 3 patterns are case-sensitive, the user's files are not.
std::string case_blind_pattern(const std::string& extension);

// The name with the filter's first extension added when the file name has none.
std::string with_default_extension(const std::string& path, const FileFilter* filter);

}  // namespace girandel::platform::gtk
