/*
 * Each wrapper answers as cancelled while the shared gate is open, and otherwise holds it for the
 * length of the inner call.
 */
#include "app/one_question.h"

namespace girandel::app {

std::optional<std::string> GatedFileDialogs::save(const platform::FileDialogRequest& request) {
  // This test must precede the Hold: a nested Hold's destructor would clear the flag while the
  // first question is still open.
  if (gate_.is_open()) return std::nullopt;
  QuestionGate::Hold hold(gate_);
  return inner_.save(request);
}

std::optional<std::string> GatedFileDialogs::open(const platform::FileDialogRequest& request) {
  if (gate_.is_open()) return std::nullopt;
  QuestionGate::Hold hold(gate_);
  return inner_.open(request);
}

Result<platform::TaskButton> GatedTaskDialog::show(const platform::TaskDialogConfig& config) {
  if (gate_.is_open()) return platform::TaskButton::Cancel;
  QuestionGate::Hold hold(gate_);
  return inner_.show(config);
}

}  // namespace girandel::app
