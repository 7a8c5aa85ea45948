/*
 * Keeps windows as records in a map and plays both sides of the shell: the operations the app
 * calls and the events a test raises. Operations that change something go through op(), which logs
 * them and applies failures set with fail(); those on an existing window use find(), which adds
 * the lookup. The const queries check for failures themselves and leave no log entry. Events reach
 * the app through raise() and destroy(), which run a copy of the window's handler, because that
 * handler may remove the record it is stored in.
 */
#include "platform/fake/fake_shell.h"

#include <algorithm>
#include <cmath>

namespace girandel::platform::fake {

// The entry is both the log line and the key for failures: "show" on "main" gives "show main",
// while an empty label leaves the bare name, as in "install_app_menu". Logging comes first, so
// failed attempts show up too.
Status FakeShell::op(const std::string& name, const std::string& label) {
  const std::string entry = label.empty() ? name : name + " " + label;
  log.push_back(entry);
  if (failing_.count(entry) != 0) return make_error(entry + " failed");
  return ok_status();
}

// A failure set by the test wins over a missing window, and both leave a log entry. The pointer
// holds until the window is destroyed; adding other windows does not move it.
Result<FakeWindow*> FakeShell::find(const std::string& name, const std::string& label) {
  if (auto status = op(name, label); !status) return Error{status.error()};
  auto it = windows_.find(label);
  if (it == windows_.end()) return make_error("window not found: " + label);
  return &it->second;
}

bool FakeShell::window_exists(const std::string& label) const {
  return windows_.count(label) != 0;
}

// The checks run before a record is made, so a failed creation leaves no window behind. A child
// logs two entries under its own label, "create about" and then "set_parent about", and either can
// be made to fail.
Status FakeShell::create_window(const WindowDefinition& definition) {
  if (auto status = op("create", definition.label); !status) return status;
  if (windows_.count(definition.label) != 0) return make_error("a window labelled " + definition.label +
                                                         " already exists");
  if (definition.parent_label && windows_.count(*definition.parent_label) == 0)
    return make_error("parent window not found");
  if (definition.parent_label) {
    if (auto status = op("set_parent", definition.label); !status) return status;
  }
  // add_window() takes over only the title from the definition; the flags are copied here.
  FakeWindow& window = add_window(definition.label, definition);
  window.visible = definition.visible;
  window.resizable = definition.resizable;
  window.minimizable = definition.minimizable;
  window.maximizable = definition.maximizable;
  window.skip_taskbar = definition.skip_taskbar;
  window.always_on_top = definition.always_on_top;
  return ok_status();
}

// Called directly by a test, this puts a window in place without a log entry or a possible
// failure. Apart from the title, its state then starts from FakeWindow's defaults, so it is hidden
// whatever the definition says.
FakeWindow& FakeShell::add_window(const std::string& label, WindowDefinition definition) {
  definition.label = label;
  FakeWindow& window = windows_[label];
  window = FakeWindow{};
  window.title = definition.title;
  window.definition = std::move(definition);
  window_order.push_back(label);
  return window;
}

FakeWindow* FakeShell::window(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

// `body` runs with `w` as the found window. Operations without state to change pass (void)w, and
// only their log entry tells that they ran.
#define FAKE_WINDOW_OP(method, name, body)           \
  Status FakeShell::method(const std::string& label) { \
    auto found = find(name, label);                  \
    if (!found) return Error{found.error()};         \
    FakeWindow& w = **found;                         \
    body;                                            \
    return ok_status();                              \
  }

// Each flag stands alone: showing or maximizing a minimized window leaves it minimized until
// unminimize().
FAKE_WINDOW_OP(show, "show", w.visible = true)
FAKE_WINDOW_OP(minimize, "minimize", w.minimized = true)
FAKE_WINDOW_OP(unminimize, "unminimize", w.minimized = false)
FAKE_WINDOW_OP(maximize, "maximize", w.maximized = true)
FAKE_WINDOW_OP(center, "center", (void)w)
FAKE_WINDOW_OP(focus, "focus", (void)w)
FAKE_WINDOW_OP(remove_menu, "remove_menu", w.has_own_menu = false)
#undef FAKE_WINDOW_OP

Status FakeShell::close(const std::string& label) {
  auto found = find("close", label);
  if (!found) return Error{found.error()};
  // A handler that refuses the close still yields success, since the status only tells that the
  // request was delivered. If the handler destroyed the window itself, destroy() finds nothing and
  // returns.
  if (raise(label, {WindowEventKind::CloseRequested}) == CloseDecision::Proceed) destroy(label);
  return ok_status();
}

#define FAKE_WINDOW_SETTER(method, name, type, field)            \
  Status FakeShell::method(const std::string& label, type value) { \
    auto found = find(name, label);                              \
    if (!found) return Error{found.error()};                     \
    (*found)->field = value;                                     \
    return ok_status();                                          \
  }

// The macro takes the type apart from the field because they can differ: set_inner_size fills an
// optional, which from then on decides what inner_size() answers.
FAKE_WINDOW_SETTER(set_enabled, "set_enabled", bool, enabled)
FAKE_WINDOW_SETTER(set_title, "set_title", const std::string&, title)
FAKE_WINDOW_SETTER(set_inner_size, "set_inner_size", PhysicalSize, physical_size)
FAKE_WINDOW_SETTER(set_resizable, "set_resizable", bool, resizable)
FAKE_WINDOW_SETTER(set_minimizable, "set_minimizable", bool, minimizable)
FAKE_WINDOW_SETTER(set_maximizable, "set_maximizable", bool, maximizable)
FAKE_WINDOW_SETTER(set_skip_taskbar, "set_skip_taskbar", bool, skip_taskbar)
FAKE_WINDOW_SETTER(set_always_on_top, "set_always_on_top", bool, always_on_top)
#undef FAKE_WINDOW_SETTER

Result<bool> FakeShell::is_minimized(const std::string& label) const {
  // Being const, the queries can't append to the log, so they look up the failure directly under
  // the same "op label" form.
  if (failing_.count("is_minimized " + label) != 0) return make_error("is_minimized failed");
  auto it = windows_.find(label);
  if (it == windows_.end()) return make_error("window not found: " + label);
  return it->second.minimized;
}

Result<bool> FakeShell::is_maximized(const std::string& label) const {
  if (failing_.count("is_maximized " + label) != 0) return make_error("is_maximized failed");
  auto it = windows_.find(label);
  if (it == windows_.end()) return make_error("window not found: " + label);
  return it->second.maximized;
}

Result<PhysicalSize> FakeShell::inner_size(const std::string& label) const {
  if (failing_.count("inner_size " + label) != 0) return make_error("inner_size failed");
  auto it = windows_.find(label);
  if (it == windows_.end()) return make_error("window not found: " + label);
  const FakeWindow& w = it->second;
  // A size set later is already physical and is not scaled again.
  if (w.physical_size) return *w.physical_size;
  // A width of 0 counts as no size given. Otherwise the logical size is scaled at the time of the
  // query and rounded: 801 by 600 at scale 1.5 is 1201.5 by 900, answered as 1202 by 900.
  if (w.definition.inner_size.width != 0) {
    return PhysicalSize{static_cast<uint32_t>(std::lround(w.definition.inner_size.width * scale)),
                        static_cast<uint32_t>(std::lround(w.definition.inner_size.height * scale))};
  }
  return default_size;
}

Status FakeShell::set_event_handler(const std::string& label, WindowEventHandler handler) {
  auto found = find("set_event_handler", label);
  if (!found) return Error{found.error()};
  (*found)->handler = std::move(handler);
  return ok_status();
}

Status FakeShell::evaluate_script(const std::string& label, const std::string& script) {
  auto found = find("evaluate_script", label);
  if (!found) return Error{found.error()};
  // Only recorded, never run, and only for a window that exists.
  scripts.emplace_back(label, script);
  return ok_status();
}

Status FakeShell::install_app_menu(const MenuBar& menu) {
  if (auto status = op("install_app_menu", ""); !status) return status;
  // Appended, so earlier menus stay visible to the test.
  installed_menus.push_back(menu);
  return ok_status();
}

void FakeShell::set_menu_handler(MenuActivationHandler handler) {
  menu_handler_ = std::move(handler);
}

CloseDecision FakeShell::raise(const std::string& label, const WindowEvent& event) {
  auto it = windows_.find(label);
  // Without a window or a handler nobody objects, so close() goes on to destroy.
  if (it == windows_.end() || !it->second.handler) return CloseDecision::Proceed;
  // Copy: the handler may destroy its own window.
  WindowEventHandler handler = it->second.handler;
  // Delivering an event changes no record: Proceed on a close request removes the window only when
  // close() acts on it.
  return handler(event);
}

void FakeShell::destroy(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  // Copied out because erasing the record destroys the stored handler, which still has to hear of
  // the end.
  WindowEventHandler handler = it->second.handler;
  // Erased before the handler runs, so that inside it window_exists() already answers false and
  // the label can be used again.
  windows_.erase(it);
  window_order.erase(std::remove(window_order.begin(), window_order.end(), label),
                     window_order.end());
  // The decision is ignored: the window is already gone.
  if (handler) handler(WindowEvent{WindowEventKind::Destroyed});
}

void FakeShell::activate_menu(const std::string& id) {
  // The id is passed on without being looked up in the installed menus.
  if (menu_handler_) menu_handler_(id);
}

}  // namespace girandel::platform::fake
