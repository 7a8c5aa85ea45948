#include "platform/gtk/gtk_shell.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/gtk/asset_server.h"
#include "platform/gtk/bridge_script.h"
#include "platform/gtk/byte_road.h"
#include "platform/gtk/gtk_menu.h"
#include "platform/gtk/window_icons.h"

namespace girandel::platform::gtk {

struct GtkShell::Window {
  GtkShell* shell = nullptr;
  std::string label;
  GtkWidget* window = nullptr;
  GtkWidget* box = nullptr;
  GtkWidget* view = nullptr;
  GtkWidget* menu_bar = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool own_menu_removed = false;
  bool minimizable = true;
  bool maximizable = true;
  bool minimized = false;
  bool maximized = false;
  bool mapped = false;
  // Owned windows are modal to their owner for the window manager too (no GTK grab: the owner's
  // page keeps running), and a minimize that the program did not ask for is undone.
  bool owned = false;
  bool minimize_requested = false;
  PhysicalSize last_size{};
  WindowEventHandler handler;
  // Only the bridge in the main frame knows it; the raw message handler, reachable from any
  // frame, is answered only when a message carries it.
  std::string bridge_token;
  bool document_served = false;
  bool still_page = false;
  // The order of creation: the first window's page process is the one still pages share.
  uint64_t created = 0;
  // The address the window's first load asks for, until the shell starts that load.
  std::string pending_uri;
  // A still page whose first load has been asked and has not finished yet.
  bool still_loading = false;
};

namespace {

// The work area of the window's monitor, else of the display's first; in logical pixels.
GdkRectangle work_area(GtkWidget* widget) {
  constexpr int kFallbackSide = 16384;
  GdkRectangle area{0, 0, kFallbackSide, kFallbackSide};
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkMonitor* monitor = nullptr;
  if (GdkWindow* gdk = gtk_widget_get_window(widget))
    monitor = gdk_display_get_monitor_at_window(display, gdk);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  if (area.width <= 0 || area.height <= 0) area = GdkRectangle{0, 0, kFallbackSide, kFallbackSide};
  return area;
}

int scale_of(const GtkShell::Window& window) {
  const int scale = gtk_widget_get_scale_factor(window.window);
  return scale > 0 ? scale : 1;
}

// The page's pending call: answered once, and rejected if dropped unanswered.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  bool done = false;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    if (!done) settle(false, "The command ended without an answer");
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  void settle(bool ok, const std::string& payload) {
    if (done) return;
    done = true;
    const std::string text = bridge_answer_text(ok, payload);
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
};

}  // namespace

// GTK and WebKit signal handlers, with access to the shell's insides.
struct ShellCallbacks {
  static void finish(WebKitURISchemeRequest* request, const SchemeAnswer& answer,
                     const std::string& content_security_policy) {
    finish_scheme_request(request, answer, content_security_policy);
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* shell = static_cast<GtkShell*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (asset_path_for_uri(uri ? uri : "") == kByteCallPath) {
      on_byte_call(shell, request);
      return;
    }
    finish(request, answer_scheme_request(*shell->options_.assets, uri ? uri : ""),
           shell->options_.content_security_policy);
  }

  static void on_byte_call(GtkShell* shell, WebKitURISchemeRequest* request) {
    auto pending = std::make_shared<PendingByteCall>(request, shell->options_.content_security_policy);
    GtkShell::Window* window = shell->window_of_view(webkit_uri_scheme_request_get_web_view(request));
    const char* raw_uri = window ? webkit_web_view_get_uri(WEBKIT_WEB_VIEW(window->view)) : nullptr;
    const std::string page_url = raw_uri ? raw_uri : "";
    // The same fence as the script messages': a window of ours holding a page we served.
    if (!window || !is_app_uri(page_url) || !window->document_served || !shell->command_handler_) {
      pending->settle(false, std::string(kRefusedCallError), 403);
      return;
    }
    auto message = parse_byte_request(byte_call_request_of(request), window->bridge_token);
    if (!message) {
      pending->settle(false, message.error(), 403);
      return;
    }
    auto bytes = take_byte_part(shell->byte_lists_, window->label, *message, request);
    shell->watch_stalled_byte_lists();
    if (!bytes) {
      pending->settle(false, bytes.error());
      return;
    }
    if (!message->call) {
      pending->settle(true, "null");
      return;
    }
    CommandCall call;
    call.window_label = window->label;
    call.page_url = page_url;
    call.name = std::move(message->call->name);
    call.args_json = std::move(message->call->args_json);
    call.bytes_key = std::move(message->call->bytes_key);
    call.bytes = std::move(**bytes);
    shell->command_handler_(std::move(call), [pending](bool ok, const std::string& payload) {
      pending->settle(ok, payload);
    });
  }

  // WebKit's own error page would show the failed address as markup and carry the bridge.
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) {
    return TRUE;
  }

  // A page process that dies leaves its window blank, and nothing else tells of it.
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED              ? "it crashed"
                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it passed its memory limit"
                                                                           : "it was ended";
    g_printerr("girandel: the page process of window '%s' ended: %s\n", window->label.c_str(), why);
    if (window->still_loading) {
      window->still_loading = false;
      window->shell->start_pending_loads();
    }
  }

  // Commands are answered only while the main frame holds a document we served whole (status
  // 200 from the app scheme); a 404 of ours or anything else does not count.
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    if (event == WEBKIT_LOAD_FINISHED && window->still_loading) {
      window->still_loading = false;
      window->shell->start_pending_loads();
    }
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const char* uri = webkit_web_view_get_uri(view);
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    window->shell->byte_lists_.drop_owner(window->label);
    window->document_served = uri && is_app_uri(uri) && response &&
                              webkit_uri_response_get_status_code(response) == 200;
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string uri = raw ? raw : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_uri(uri)) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    // Nothing else loads in a window that holds the bridge; a link the user chose goes to the
    // handler, which opens web and mail links with the desktop's own programs.
    webkit_policy_decision_ignore(decision);
    if (webkit_navigation_action_is_user_gesture(action) && window->shell->external_link_handler_) {
      window->shell->external_link_handler_(uri);
    }
    return TRUE;
  }

  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;  // no page opens a webview of its own
  }

  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                        gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
  }

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    const char* raw_uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(window->view));
    const std::string page_url = raw_uri ? raw_uri : "";
    GtkShell* shell = window->shell;
    const std::string refused(kRefusedCallError);
    if (!is_app_uri(page_url) || !window->document_served ||
        shell->windows_.count(window->label) == 0 || !shell->command_handler_) {
      pending->settle(false, refused);
      return TRUE;
    }
    if (!jsc_value_is_string(value)) {
      pending->settle(false, refused);
      return TRUE;
    }
    // A byte list makes this text large: it is copied once, into the call.
    std::unique_ptr<char, decltype(&g_free)> raw(jsc_value_to_string(value), &g_free);
    const std::string_view text = raw ? std::string_view(raw.get()) : std::string_view();
    auto message = parse_bridge_message(text, window->bridge_token);
    if (!message) {
      // Without the token it did not come from the bridge of the main frame.
      pending->settle(false, message.error());
      return TRUE;
    }
    CommandCall call;
    call.window_label = window->label;
    call.page_url = page_url;
    call.name = std::move(message->name);
    call.args_json.assign(message->args_json);
    raw.reset();
    shell->command_handler_(std::move(call), [pending](bool ok, const std::string& payload) {
      pending->settle(ok, payload);
    });
    return TRUE;
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    if (!window->handler) return FALSE;
    WindowEvent event;
    event.kind = WindowEventKind::CloseRequested;
    // Copy: the handler may replace itself.
    WindowEventHandler handler = window->handler;
    return handler(event) == CloseDecision::Prevent ? TRUE : FALSE;
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    window->shell->window_destroyed(window);
  }

  static gboolean on_focus(GtkWidget*, GdkEventFocus* focus, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    if (window->handler) {
      WindowEvent event;
      event.kind = WindowEventKind::Focused;
      event.focused = focus->in != 0;
      WindowEventHandler handler = window->handler;
      handler(event);
    }
    return FALSE;
  }

  static void on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    if (!window->mapped) return;  // a hidden window's layout is not a resize
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    const int scale = scale_of(*window);
    const PhysicalSize size{static_cast<uint32_t>(width * scale),
                            static_cast<uint32_t>(height * scale)};
    if (size == window->last_size) return;
    window->last_size = size;
    if (window->handler) {
      WindowEvent event;
      event.kind = WindowEventKind::Resized;
      event.size = size;
      WindowEventHandler handler = window->handler;
      handler(event);
    }
  }

  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* state, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    if (state->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
      window->minimized = (state->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
      if (window->minimized && window->owned && !window->minimizable && !window->minimize_requested)
        undo_minimize_later(window->shell, window->label);
    }
    if (state->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
      window->maximized = (state->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    }
    if (window->handler &&
        (state->changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED))) {
      WindowEvent event;
      event.kind = WindowEventKind::StateChanged;
      WindowEventHandler handler = window->handler;
      handler(event);
    }
    return FALSE;
  }

  static void on_realize(GtkWidget*, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    window->shell->apply_functions(*window);
    if (window->owned) gdk_window_set_modal_hint(gtk_widget_get_window(window->window), TRUE);
  }

  struct LabelledWindow {
    GtkShell* shell;
    std::string label;
  };

  // A window that cannot be minimized came back from a minimize of the user's (the window
  // manager's menu or keys): it is shown again unless its owner went down with it, whose restore
  // brings it back.
  static void undo_minimize_later(GtkShell* shell, const std::string& label) {
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<LabelledWindow> request(static_cast<LabelledWindow*>(data));
          auto found = request->shell->find(request->label);
          if (!found) return G_SOURCE_REMOVE;
          GtkShell::Window* window = *found;
          if (!window->minimized || window->minimize_requested) return G_SOURCE_REMOVE;
          GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(window->window));
          GdkWindow* owner_gdk = owner ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
          if (owner_gdk && (gdk_window_get_state(owner_gdk) & GDK_WINDOW_STATE_ICONIFIED))
            return G_SOURCE_REMOVE;
          gtk_window_deiconify(GTK_WINDOW(window->window));
          gtk_window_present(GTK_WINDOW(window->window));
          return G_SOURCE_REMOVE;
        },
        new LabelledWindow{shell, label});
  }

  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<GtkShell::Window*>(data);
    window->mapped = true;
    window->shell->write_menu_dump();
    return FALSE;
  }
};

GtkShell::GtkShell(ShellOptions options)
    : options_(std::move(options)),
      byte_lists_(platform::ByteListLimits{64, kMaxByteCallBytes, kBytePartSize, std::chrono::seconds(30)}) {
  if (options_.assets) set_default_window_icons(*options_.assets);
  context_ = webkit_web_context_new();
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context_, std::string(kSchemeName).c_str(),
                                         &ShellCallbacks::on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kSchemeName).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                              std::string(kSchemeName).c_str());
}

GtkShell::~GtkShell() {
  if (stall_timer_) g_source_remove(stall_timer_);
  // The app's handlers may refer to objects already gone at exit: none of them runs now.
  command_handler_ = nullptr;
  menu_handler_ = nullptr;
  last_window_closed_ = nullptr;
  external_link_handler_ = nullptr;
  for (auto& [label, window] : windows_) window->handler = nullptr;
  // Destroying a window calls back into window_destroyed, which erases it.
  while (!windows_.empty()) gtk_widget_destroy(windows_.begin()->second->window);
  // After the windows: a still page destroyed while loading asks for the queue to be looked at.
  if (pending_loads_source_) g_source_remove(pending_loads_source_);
  g_object_unref(context_);
}

void GtkShell::watch_stalled_byte_lists() {
  if (stall_timer_ || byte_lists_.count() == 0) return;
  // A stalled list is let go even when no other part ever comes.
  stall_timer_ = g_timeout_add_seconds(
      5,
      [](gpointer data) -> gboolean {
        auto* shell = static_cast<GtkShell*>(data);
        shell->byte_lists_.drop_stalled(platform::ByteLists::Clock::now());
        if (shell->byte_lists_.count() > 0) return G_SOURCE_CONTINUE;
        shell->stall_timer_ = 0;
        return G_SOURCE_REMOVE;
      },
      this);
}

Result<GtkShell::Window*> GtkShell::find(const std::string& label) const {
  auto found = windows_.find(label);
  if (found == windows_.end()) return make_error("window not found: " + label);
  return found->second.get();
}

GtkWindow* GtkShell::gtk_window(const std::string& label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : GTK_WINDOW(found->second->window);
}

bool GtkShell::window_exists(const std::string& label) const { return windows_.count(label) > 0; }

void GtkShell::schedule_pending_loads() {
  if (pending_loads_source_) return;
  // At idle priority: the set-up work posted to the loop at start-up runs first, so the splash it
  // opens is in the queue beside the main window's page.
  pending_loads_source_ = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* shell = static_cast<GtkShell*>(data);
        shell->pending_loads_source_ = 0;
        shell->start_pending_loads();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkShell::start_pending_loads() {
  auto load = [](Window& window) {
    const std::string uri = std::move(window.pending_uri);
    window.pending_uri.clear();
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(window.view), uri.c_str());
  };
  bool still_loading = false;
  for (auto& [label, window] : windows_) {
    if (window->still_page && !window->pending_uri.empty()) {
      window->still_loading = true;
      load(*window);
    }
    still_loading = still_loading || window->still_loading;
  }
  if (still_loading) return;
  for (auto& [label, window] : windows_) {
    if (!window->pending_uri.empty()) load(*window);
  }
}

WebKitWebView* GtkShell::first_page_view() const {
  WebKitWebView* first = nullptr;
  uint64_t order = UINT64_MAX;
  for (const auto& [label, window] : windows_) {
    if (!window->still_page && window->created < order) {
      first = WEBKIT_WEB_VIEW(window->view);
      order = window->created;
    }
  }
  return first;
}

GtkShell::Window* GtkShell::window_of_view(const void* view) const {
  if (!view) return nullptr;
  for (const auto& [label, window] : windows_) {
    if (window->view == view) return window.get();
  }
  return nullptr;
}

Status GtkShell::create_window(const WindowDefinition& definition) {
  if (windows_.count(definition.label)) return make_error("a window labelled " + definition.label + " already exists");
  GtkWindow* parent = nullptr;
  if (definition.parent_label) {
    parent = gtk_window(*definition.parent_label);
    if (!parent) return make_error("parent window not found: " + *definition.parent_label);
  }
  auto owned = std::make_unique<Window>();
  Window& window = *owned;
  window.shell = this;
  window.label = definition.label;
  window.minimizable = definition.minimizable;
  window.maximizable = definition.maximizable;
  window.still_page = definition.still_page;
  window.created = windows_created_++;

  window.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk = GTK_WINDOW(window.window);
  gtk_window_set_title(gtk, definition.title.c_str());
  gtk_window_set_default_size(gtk, static_cast<int>(definition.inner_size.width),
                              static_cast<int>(definition.inner_size.height));
  gtk_window_set_resizable(gtk, definition.resizable);
  gtk_window_set_decorated(gtk, definition.decorations);
  gtk_window_set_keep_above(gtk, definition.always_on_top);
  gtk_window_set_skip_taskbar_hint(gtk, definition.skip_taskbar);
  gtk_window_set_skip_pager_hint(gtk, definition.skip_taskbar);
  if (parent) {
    gtk_window_set_transient_for(gtk, parent);
    gtk_window_set_destroy_with_parent(gtk, TRUE);
    window.owned = true;
  }

  window.content = webkit_user_content_manager_new();
  window.bridge_token = new_bridge_token();
  WebKitUserScript* bridge = webkit_user_script_new(
      bridge_init_script(window.bridge_token).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(window.content, bridge);
  webkit_user_script_unref(bridge);
  if (definition.init_script) {
    WebKitUserScript* script = webkit_user_script_new(
        definition.init_script->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(window.content, script);
    webkit_user_script_unref(script);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(
      window.content, std::string(kBridgeHandlerName).c_str(), nullptr);
  g_signal_connect(window.content, "script-message-with-reply-received::girandel",
                   G_CALLBACK(&ShellCallbacks::on_script_message), &window);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_webgl(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  if (options_.page_console_to_stdout)
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  WebKitWebView* related = nullptr;
  if (definition.still_page) {
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // A page process of its own would start beside the first window's and take the cores its
    // start needs; a still page costs that process next to nothing.
    related = first_page_view();
  }
  window.view = related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                  "settings", settings, "user-content-manager",
                                                  window.content, nullptr))
                        : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                                  "settings", settings, "user-content-manager",
                                                  window.content, nullptr));
  g_object_unref(settings);
  g_signal_connect(window.view, "decide-policy", G_CALLBACK(&ShellCallbacks::on_decide_policy),
                   &window);
  g_signal_connect(window.view, "create", G_CALLBACK(&ShellCallbacks::on_create), &window);
  g_signal_connect(window.view, "load-failed", G_CALLBACK(&ShellCallbacks::on_load_failed),
                   &window);
  g_signal_connect(window.view, "load-changed", G_CALLBACK(&ShellCallbacks::on_load_changed),
                   &window);
  g_signal_connect(window.view, "web-process-terminated",
                   G_CALLBACK(&ShellCallbacks::on_web_process_terminated), &window);
  g_signal_connect(window.view, "permission-request",
                   G_CALLBACK(&ShellCallbacks::on_permission_request), &window);

  if (definition.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(window.window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(window.window, visual);
    }
    gtk_widget_set_app_paintable(window.window, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(window.view), &clear);
  }

  window.box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(window.box), window.view, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window.window), window.box);
  gtk_widget_show_all(window.box);

  g_signal_connect(window.window, "delete-event", G_CALLBACK(&ShellCallbacks::on_delete), &window);
  g_signal_connect(window.window, "destroy", G_CALLBACK(&ShellCallbacks::on_destroy), &window);
  g_signal_connect(window.window, "focus-in-event", G_CALLBACK(&ShellCallbacks::on_focus), &window);
  g_signal_connect(window.window, "focus-out-event", G_CALLBACK(&ShellCallbacks::on_focus),
                   &window);
  g_signal_connect(window.window, "size-allocate", G_CALLBACK(&ShellCallbacks::on_size_allocate),
                   &window);
  g_signal_connect(window.window, "window-state-event",
                   G_CALLBACK(&ShellCallbacks::on_window_state), &window);
  g_signal_connect(window.window, "realize", G_CALLBACK(&ShellCallbacks::on_realize), &window);
  g_signal_connect(window.window, "map-event", G_CALLBACK(&ShellCallbacks::on_map), &window);

  windows_.emplace(definition.label, std::move(owned));
  attach_menu(window);

  // Loaded from the loop, still pages first and the other pages once those have loaded: the splash
  // then shows its picture before the main page's start takes the page process they share. And
  // the two first loads never meet in a process still starting: asked together, a busy machine
  // sometimes lost the main page's load there (the splash loaded twice, the main page never, and
  // the program stayed at its splash).
  window.pending_uri = std::string(kAppPrefix) + definition.page;
  schedule_pending_loads();
  if (definition.visible) gtk_widget_show(window.window);
  return ok_status();
}

void GtkShell::window_destroyed(Window* window) {
  auto found = windows_.find(window->label);
  if (found == windows_.end() || found->second.get() != window) return;
  std::unique_ptr<Window> owned = std::move(found->second);
  windows_.erase(found);
  g_signal_handlers_disconnect_by_data(owned->window, owned.get());
  g_signal_handlers_disconnect_by_data(owned->view, owned.get());
  g_signal_handlers_disconnect_by_data(owned->content, owned.get());
  webkit_user_content_manager_unregister_script_message_handler(
      owned->content, std::string(kBridgeHandlerName).c_str());
  g_object_unref(owned->content);
  byte_lists_.drop_owner(owned->label);
  if (owned->still_loading) schedule_pending_loads();
  if (owned->handler) {
    WindowEvent event;
    event.kind = WindowEventKind::Destroyed;
    owned->handler(event);
  }
  write_menu_dump();
  if (windows_.empty() && last_window_closed_) last_window_closed_();
}

Status GtkShell::show(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  gtk_widget_show((*window)->window);
  return ok_status();
}

Status GtkShell::minimize(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  (*window)->minimize_requested = true;
  gtk_window_iconify(GTK_WINDOW((*window)->window));
  return ok_status();
}

Status GtkShell::unminimize(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  (*window)->minimize_requested = false;
  gtk_window_deiconify(GTK_WINDOW((*window)->window));
  return ok_status();
}

Status GtkShell::maximize(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  // Counted as maximized from the request on, so the layout before the window manager's answer
  // is not taken for a user's resize.
  (*window)->maximized = true;
  gtk_window_maximize(GTK_WINDOW((*window)->window));
  return ok_status();
}

Status GtkShell::center(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  GtkWindow* gtk = GTK_WINDOW((*window)->window);
  if (!gtk_widget_get_mapped((*window)->window)) {
    gtk_window_set_position(gtk, GTK_WIN_POS_CENTER);
    return ok_status();
  }
  GdkDisplay* display = gtk_widget_get_display((*window)->window);
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_window(display, gtk_widget_get_window((*window)->window));
  if (!monitor) return make_error("no monitor for window " + label);
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0;
  int height = 0;
  gtk_window_get_size(gtk, &width, &height);
  gtk_window_move(gtk, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  return ok_status();
}

Status GtkShell::focus(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  if (gtk_widget_get_visible((*window)->window)) gtk_window_present(GTK_WINDOW((*window)->window));
  gtk_widget_grab_focus((*window)->view);
  return ok_status();
}

namespace {

struct CloseRequest {
  GtkShell* shell;
  std::string label;
};

}  // namespace

Status GtkShell::close(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  // The same road as the close box: the window's close request first, which its handler may
  // refuse. It is not sent as a delete event (gtk_window_close): GTK drops those for a window
  // outside a modal dialog's grab, and a page closes its own window while a dialog of another
  // may already be up. From the loop, as the close box's would be: the caller may be the window's
  // own page, inside its web view's signal.
  g_idle_add(
      [](gpointer data) -> gboolean {
        std::unique_ptr<CloseRequest> request(static_cast<CloseRequest*>(data));
        auto found = request->shell->find(request->label);
        if (found && !ShellCallbacks::on_delete((*found)->window, nullptr, *found)) {
          gtk_widget_destroy((*found)->window);
        }
        return G_SOURCE_REMOVE;
      },
      new CloseRequest{this, label});
  return ok_status();
}

Status GtkShell::set_enabled(const std::string& label, bool enabled) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  gtk_widget_set_sensitive((*window)->box, enabled);
  return ok_status();
}

Status GtkShell::set_title(const std::string& label, const std::string& title) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  gtk_window_set_title(GTK_WINDOW((*window)->window), title.c_str());
  return ok_status();
}

Status GtkShell::set_inner_size(const std::string& label, PhysicalSize size) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  const int scale = scale_of(**window);
  // Held to the screen: a size from a file or a page may be anything up to 2^32 - 1, which
  // neither fits GTK's int nor makes a window anyone can use.
  const GdkRectangle area = work_area((*window)->window);
  auto logical = [scale](uint32_t physical, int limit) {
    const double wanted = std::ceil(double(physical) / scale);
    return static_cast<int>(std::clamp(wanted, 1.0, double(std::max(limit, 1))));
  };
  const int width = logical(size.width, area.width);
  const int height = logical(size.height, area.height);
  GtkWindow* gtk = GTK_WINDOW((*window)->window);
  if (!gtk_widget_get_realized((*window)->window)) gtk_window_set_default_size(gtk, width, height);
  gtk_window_resize(gtk, width, height);
  return ok_status();
}

Status GtkShell::set_resizable(const std::string& label, bool on) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  gtk_window_set_resizable(GTK_WINDOW((*window)->window), on);
  return ok_status();
}

void GtkShell::apply_functions(Window& window) {
  GdkWindow* gdk = gtk_widget_get_window(window.window);
  if (!gdk) return;  // applied on realize
  // With GDK_FUNC_ALL set, the other bits name the functions taken away.
  int functions = GDK_FUNC_ALL;
  if (!window.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (!window.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
}

Status GtkShell::set_minimizable(const std::string& label, bool on) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  (*window)->minimizable = on;
  apply_functions(**window);
  return ok_status();
}

Status GtkShell::set_maximizable(const std::string& label, bool on) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  (*window)->maximizable = on;
  apply_functions(**window);
  return ok_status();
}

Status GtkShell::set_skip_taskbar(const std::string& label, bool on) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW((*window)->window), on);
  gtk_window_set_skip_pager_hint(GTK_WINDOW((*window)->window), on);
  return ok_status();
}

Status GtkShell::set_always_on_top(const std::string& label, bool on) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  gtk_window_set_keep_above(GTK_WINDOW((*window)->window), on);
  return ok_status();
}

Result<bool> GtkShell::is_minimized(const std::string& label) const {
  auto window = find(label);
  if (!window) return make_error(window.error());
  return (*window)->minimized;
}

Result<bool> GtkShell::is_maximized(const std::string& label) const {
  auto window = find(label);
  if (!window) return make_error(window.error());
  return (*window)->maximized;
}

Result<PhysicalSize> GtkShell::inner_size(const std::string& label) const {
  auto window = find(label);
  if (!window) return make_error(window.error());
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW((*window)->window), &width, &height);
  const int scale = scale_of(**window);
  return PhysicalSize{static_cast<uint32_t>(width * scale), static_cast<uint32_t>(height * scale)};
}

Status GtkShell::set_event_handler(const std::string& label, WindowEventHandler handler) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  (*window)->handler = std::move(handler);
  return ok_status();
}

Status GtkShell::evaluate_script(const std::string& label, const std::string& script) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW((*window)->view), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return ok_status();
}

void GtkShell::attach_menu(Window& window) {
  if (window.menu_bar) {
    gtk_widget_destroy(window.menu_bar);
    window.menu_bar = nullptr;
  }
  if (!app_menu_ || window.own_menu_removed) return;
  window.menu_bar = build_menu_bar(*app_menu_, [this](const std::string& id) {
    if (menu_handler_) menu_handler_(id);
  });
  gtk_box_pack_start(GTK_BOX(window.box), window.menu_bar, FALSE, FALSE, 0);
  gtk_widget_show_all(window.menu_bar);
}

Status GtkShell::install_app_menu(const MenuBar& menu) {
  app_menu_ = menu;
  for (auto& [label, window] : windows_) attach_menu(*window);
  write_menu_dump();
  return ok_status();
}

Status GtkShell::remove_menu(const std::string& label) {
  auto window = find(label);
  if (!window) return make_error(window.error());
  (*window)->own_menu_removed = true;
  attach_menu(**window);
  write_menu_dump();
  return ok_status();
}

void GtkShell::set_menu_handler(MenuActivationHandler handler) { menu_handler_ = std::move(handler); }

void GtkShell::write_menu_dump() const {
  if (!options_.menu_dump_path) return;
  // Only bars that GTK has realised on a shown window count: that is what the user sees.
  std::string out;
  for (const auto& [label, window] : windows_) {
    out += "[" + label + "]";
    if (window->menu_bar && gtk_widget_get_realized(window->menu_bar) &&
        gtk_widget_get_mapped(window->window)) {
      out += "\n" + describe_menu_bar(window->menu_bar);
    } else {
      out += " no menu bar\n";
    }
  }
  const std::string temp = *options_.menu_dump_path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out;
  }
  std::rename(temp.c_str(), options_.menu_dump_path->c_str());
}

}  // namespace girandel::platform::gtk
