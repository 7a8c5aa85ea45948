#pragma once

// The webview shell over GTK 3 and WebKit2GTK 4.1: one GtkWindow + WebKitWebView per label,
// all sharing one WebKitWebContext that serves the app scheme from the asset table.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/asset_table.h"
#include "platform/byte_lists.h"
#include "platform/shell.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace girandel::platform::gtk {

struct CommandCall {
  std::string window_label;
  std::string page_url;
  std::string name;
  std::string args_json;  // the argument object's JSON text, as the page sent it
  // A call that came by the byte road: its member `bytes_key`, left out of args_json, holds
  // these bytes.
  std::optional<std::string> bytes_key;
  std::vector<uint8_t> bytes;
};

// Settles the page's call once: ok with the answer's JSON text, or not ok with the error text.
using CommandReply = std::function<void(bool ok, const std::string& payload)>;
using CommandHandler = std::function<void(CommandCall call, CommandReply reply)>;
// Links the user followed to outside our pages; the shell never loads them itself.
using ExternalLinkHandler = std::function<void(const std::string& uri)>;

struct ShellOptions {
  const AssetTable* assets = nullptr;
  std::string content_security_policy;
  // When set, the realised menu bars' labels are written here after every change (tests).
  std::optional<std::string> menu_dump_path;
  // When set, the pages' console messages go to the standard output (tests): a page that stops
  // before it is drawn says why.
  bool page_console_to_stdout = false;
};

class GtkShell : public Shell {
 public:
  explicit GtkShell(ShellOptions options);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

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

  void set_command_handler(CommandHandler handler) { command_handler_ = std::move(handler); }
  void set_external_link_handler(ExternalLinkHandler handler) {
    external_link_handler_ = std::move(handler);
  }
  // Called once the last window is gone.
  void set_last_window_closed_handler(std::function<void()> handler) {
    last_window_closed_ = std::move(handler);
  }

  // For dialogs owned by a window of ours; nullptr when there is none.
  GtkWindow* gtk_window(const std::string& label) const;

  struct Window;

 private:
  friend struct ShellCallbacks;

  Result<Window*> find(const std::string& label) const;
  void attach_menu(Window& window);
  void apply_functions(Window& window);
  void write_menu_dump() const;
  void window_destroyed(Window* window);
  Window* window_of_view(const void* view) const;
  // The view of the first window still open whose page is not a still page; nullptr when none.
  WebKitWebView* first_page_view() const;
  // A window's first load is started from the loop: the still pages' first, the others' once no
  // still page is loading.
  void schedule_pending_loads();
  void start_pending_loads();
  void watch_stalled_byte_lists();

  ShellOptions options_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, std::unique_ptr<Window>> windows_;
  std::optional<MenuBar> app_menu_;
  MenuActivationHandler menu_handler_;
  CommandHandler command_handler_;
  ExternalLinkHandler external_link_handler_;
  std::function<void()> last_window_closed_;
  // The byte road's lists on their way, of every window's page.
  platform::ByteLists byte_lists_;
  unsigned stall_timer_ = 0;
  unsigned pending_loads_source_ = 0;
  uint64_t windows_created_ = 0;
};

}  // namespace girandel::platform::gtk
