#pragma once

// One native question at a time. A modal dialog runs a nested main loop, in which the page's
// next calls are delivered; a question asked from there would open inside the first, and a
// page asking thousands of times at once would stack loops until the stack overflows. While a
// question is open, any other is answered at once as if the user had cancelled it.

#include <optional>
#include <string>

#include "platform/file_dialogs.h"
#include "platform/task_dialog.h"

namespace girandel::app {

// Event-loop thread only, as the dialogs themselves.
class QuestionGate {
 public:
  bool is_open() const { return open_; }

  // Marks a question open for its lifetime.
  class Hold {
   public:
    explicit Hold(QuestionGate& gate) : gate_(gate) { gate_.open_ = true; }
    ~Hold() { gate_.open_ = false; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    QuestionGate& gate_;
  };

 private:
  bool open_ = false;
};

// A cancelled dialog (nothing chosen) while another question is open.
class GatedFileDialogs : public platform::FileDialogs {
 public:
  GatedFileDialogs(platform::FileDialogs& inner, QuestionGate& gate)
      : inner_(inner), gate_(gate) {}
  std::optional<std::string> save(const platform::FileDialogRequest& request) override;
  std::optional<std::string> open(const platform::FileDialogRequest& request) override;

 private:
  platform::FileDialogs& inner_;
  QuestionGate& gate_;
};

// Cancel while another question is open.
class GatedTaskDialog : public platform::TaskDialog {
 public:
  GatedTaskDialog(platform::TaskDialog& inner, QuestionGate& gate) : inner_(inner), gate_(gate) {}
  Result<platform::TaskButton> show(const platform::TaskDialogConfig& config) override;

 private:
  platform::TaskDialog& inner_;
  QuestionGate& gate_;
};

}  // namespace girandel::app
