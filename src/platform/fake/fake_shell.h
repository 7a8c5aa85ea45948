#pragma once

// An in-memory shell for tests: windows are records, every operation is logged, and any
// operation can be made to fail by name.

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell.h"

namespace girandel::platform::fake {

struct FakeWindow {
  WindowDefinition definition;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool enabled = true;
  bool has_own_menu = true;  // false once remove_menu ran
  std::string title;
  std::optional<PhysicalSize> physical_size;  // set by set_inner_size
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool skip_taskbar = false;
  bool always_on_top = false;
  WindowEventHandler handler;
};

class FakeShell : public Shell {
 public:
  bool window_exists(const std::string& label) const override;
  Status create_window(const WindowDefinition& definition) override;

  Status show(const std::string& label) override;
  Status minimize(const std::string& label) override;
  Status unminimize(const std::string& label) override;
  Status maximize(const std::string& label) override;
  Status center(const std::string& label) override;
  Status focus(const std::string& label) override;
  Status close(const std::string& label) override;
  Status set_enabled(const std::string& label, bool enabled) override;
  Status set_title(const std::string& label, const std::string& title) override;
  Status set_inner_size(const std::string& label, PhysicalSize size) override;
  Status set_resizable(const std::string& label, bool on) override;
  Status set_minimizable(const std::string& label, bool on) override;
  Status set_maximizable(const std::string& label, bool on) override;
  Status set_skip_taskbar(const std::string& label, bool on) override;
  Status set_always_on_top(const std::string& label, bool on) override;

  Result<bool> is_minimized(const std::string& label) const override;
  Result<bool> is_maximized(const std::string& label) const override;
  Result<PhysicalSize> inner_size(const std::string& label) const override;

  Status set_event_handler(const std::string& label, WindowEventHandler handler) override;
  Status evaluate_script(const std::string& label, const std::string& script) override;
  Status install_app_menu(const MenuBar& menu) override;
  Status remove_menu(const std::string& label) override;
  void set_menu_handler(MenuActivationHandler handler) override;

  // Test controls.
  FakeWindow& add_window(const std::string& label, WindowDefinition definition = {});
  FakeWindow* window(const std::string& label);
  // Makes "op label" (for example "show main", "create about", "install_app_menu") fail.
  void fail(const std::string& op_and_label) { failing_.insert(op_and_label); }
  // Delivers an event the way the toolkit would; answers the handler's decision.
  CloseDecision raise(const std::string& label, const WindowEvent& event);
  // Destroys a window as the user's close would once allowed.
  void destroy(const std::string& label);
  void activate_menu(const std::string& id);

  // Every successful or failed operation, as "op label", in order.
  std::vector<std::string> log;
  std::vector<std::pair<std::string, std::string>> scripts;  // label, script
  std::vector<MenuBar> installed_menus;
  std::vector<std::string> window_order;  // labels in creation order
  // Physical pixels per logical pixel, for sizes given in logical pixels at creation.
  double scale = 1.0;
  // Sizes reported for windows that were never sized.
  PhysicalSize default_size{800, 600};

 private:
  Status op(const std::string& name, const std::string& label);
  Result<FakeWindow*> find(const std::string& name, const std::string& label);

  std::map<std::string, FakeWindow> windows_;
  std::set<std::string> failing_;
  MenuActivationHandler menu_handler_;
};

}  // namespace girandel::platform::fake
