/*
 * Holds the short commands that act on the program and its windows, and builds the table in which
 * the dispatcher looks up every call. Bodies run after their arguments have been read by the rules
 * listed beside their name, so position 0 in a body is the first rule.
 */
#include "app/commands.h"

#include "app/app_config.h"
#include "app/aux_windows.h"
#include "app/file_commands.h"
#include "app/machine_services.h"
#include "app/native_menu.h"
#include "app/text.h"
#include "app/unsaved_changes.h"

namespace girandel::app {

namespace {

Result<Json> quit_app(CommandContext& c, const std::vector<ArgValue>&) {
  // A poisoned lock only skips the flag; the process still ends.
  c.states.app_close.update([](AppClose& s) { s.close_allowed = true; });
  // When the loop does not take the request, std::exit ends the process here without unwinding, so
  // the call gets no answer.
  if (!c.platform.loop.request_exit(0)) std::exit(0);
  return Json(nullptr);
}

// Shell failures are ignored and the answer is still true. A repeated call does no harm: the
// splash window is looked up first and may already be gone.
Result<Json> frontend_ready(CommandContext& c, const std::vector<ArgValue>&) {
  auto& shell = c.platform.shell;
  if (shell.window_exists("main")) {
    (void)shell.show("main");
    (void)shell.unminimize("main");
    (void)shell.focus("main");
  }
  // Closed after the main window is shown, so that there is no gap with neither on screen.
  if (shell.window_exists("splash")) (void)shell.close("splash");
  return Json(true);
}

// Far more than a title bar shows; a title of many megabytes is more than X can carry and ends
// the program.
constexpr size_t kMaxWindowTitleChars = 4096;

Result<Json> set_window_title(CommandContext& c, const std::vector<ArgValue>& v) {
  if (!c.platform.shell.window_exists("main")) return make_error("Main window not found");
  const std::string title(first_utf8_chars(text_arg(v, 0), kMaxWindowTitleChars));
  if (auto s = c.platform.shell.set_title("main", title); !s) return Error{s.error()};
  return Json(true);
}

// The label comes from the caller, not from an argument, so a page closes its own window with
// this.
Result<Json> close_current_window(CommandContext& c, const std::vector<ArgValue>&) {
  if (auto s = c.platform.shell.close(c.caller.window_label); !s) return Error{s.error()};
  return Json(true);
}

}  // namespace

std::vector<CommandEntry> command_table() {
  using K = ArgKind;
  std::vector<CommandEntry> table{
      {"quit_app", {}, quit_app},
      {"frontend_ready", {}, frontend_ready},
      {"get_app_version", {},
       [](CommandContext&, const std::vector<ArgValue>&) -> Result<Json> {
         return Json(std::string(kVersion));
       }},
      {"set_window_title", {{"title", K::Text}}, set_window_title},
      {"close_current_window", {}, close_current_window},
  };
  // The braced list deduces one pointer type, so these functions must share a signature. The
  // dispatcher takes the first entry that matches, so a name repeated in a later group would never
  // be reached.
  for (auto* entries : {&machine_command_entries, &unsaved_changes_command_entries,
                        &file_command_entries, &menu_command_entries,
                        &aux_window_command_entries}) {
    for (auto& entry : entries()) table.push_back(std::move(entry));
  }
  return table;
}

}  // namespace girandel::app
