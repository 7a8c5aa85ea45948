#pragma once

// The system's file chooser: one file, a starting folder, ordered filters, an owner.

#include <optional>
#include <string>
#include <vector>

namespace girandel::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without dots: "girx"
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct FileDialogRequest {
  std::string start_dir;
  // Save dialogs only.
  std::string proposed_name;
  // With filters, the first is selected and its first extension is added to a typed name
  // that has none.
  std::vector<FileFilter> filters;
  // Label of the window the dialog is modal to, or none.
  std::optional<std::string> owner_label;
  friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // Modal: returns when the user has chosen (a path) or cancelled (nothing).
  virtual std::optional<std::string> save(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> open(const FileDialogRequest& request) = 0;
};

}  // namespace girandel::platform
