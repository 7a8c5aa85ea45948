#pragma once

// The webview shell: top-level windows addressed by label, each holding one webview of the
// app scheme, plus the application menu. Every method is called on the event-loop thread only;
// work on other threads reaches it through EventLoop::post.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/menu.h"

namespace girandel::platform {

struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

// Logical pixels scale with the display (GTK's own unit); physical pixels do not.
struct LogicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct WindowDefinition {
  std::string label;
  // Path of the page in the asset table, without the leading "/" ("index.html").
  std::string page;
  std::string title;
  LogicalSize inner_size;
  // Runs in the main frame at document start, before the page's own scripts.
  std::optional<std::string> init_script;
  // The window this one is transient for; creation fails when it cannot be made the parent.
  std::optional<std::string> parent_label;
  bool visible = true;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  // Window and page background see-through.
  bool transparent = false;
  bool shadow = true;
  // A page that only shows itself (the splash): no scripts, no WebGL, drawn without the GPU, and in
  // the page process of the first window, so that no second process starts beside that one's.
  bool still_page = false;
  friend bool operator==(const WindowDefinition&, const WindowDefinition&) = default;
};

enum class WindowEventKind {
  CloseRequested,
  Destroyed,
  Focused,  // focus gained or lost, see WindowEvent::focused
  Resized,
  StateChanged,  // minimized, maximized or restored
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Resized;
  bool focused = false;
  PhysicalSize size;  // Resized only
};

enum class CloseDecision { Proceed, Prevent };

// The answer matters only for CloseRequested; every other event ignores it.
using WindowEventHandler = std::function<CloseDecision(const WindowEvent&)>;
using MenuActivationHandler = std::function<void(const std::string& id)>;

class Shell {
 public:
  virtual ~Shell() = default;

  virtual bool window_exists(const std::string& label) const = 0;
  virtual Status create_window(const WindowDefinition& definition) = 0;

  virtual Status show(const std::string& label) = 0;
  virtual Status minimize(const std::string& label) = 0;
  virtual Status unminimize(const std::string& label) = 0;
  virtual Status maximize(const std::string& label) = 0;
  virtual Status center(const std::string& label) = 0;
  virtual Status focus(const std::string& label) = 0;
  // Same as the user's close: raises CloseRequested, which the handler may prevent.
  virtual Status close(const std::string& label) = 0;
  virtual Status set_enabled(const std::string& label, bool enabled) = 0;
  virtual Status set_title(const std::string& label, const std::string& title) = 0;
  virtual Status set_inner_size(const std::string& label, PhysicalSize size) = 0;
  virtual Status set_resizable(const std::string& label, bool on) = 0;
  virtual Status set_minimizable(const std::string& label, bool on) = 0;
  virtual Status set_maximizable(const std::string& label, bool on) = 0;
  virtual Status set_skip_taskbar(const std::string& label, bool on) = 0;
  virtual Status set_always_on_top(const std::string& label, bool on) = 0;

  virtual Result<bool> is_minimized(const std::string& label) const = 0;
  virtual Result<bool> is_maximized(const std::string& label) const = 0;
  virtual Result<PhysicalSize> inner_size(const std::string& label) const = 0;

  // Replaces any earlier handler of that window.
  virtual Status set_event_handler(const std::string& label, WindowEventHandler handler) = 0;

  // Runs a script in the window's page; its result is not waited for.
  virtual Status evaluate_script(const std::string& label, const std::string& script) = 0;

  // The application menu goes on every window that has no menu of its own (removed or not).
  virtual Status install_app_menu(const MenuBar& menu) = 0;
  // Keeps the application menu off this window from now on.
  virtual Status remove_menu(const std::string& label) = 0;
  virtual void set_menu_handler(MenuActivationHandler handler) = 0;
};

}  // namespace girandel::platform
