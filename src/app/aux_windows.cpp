/*
 * Opens the auxiliary windows and keeps the main window disabled while one of them is open. A kind
 * doubles as its window's label, so there is at most one window of each kind, and opening it again
 * brings the existing one forward. The open command goes from the worker pool to the event loop,
 * where the window work is done and the reply given. Which windows are open is not stored here:
 * the shell is asked each time, and the main window's state is worked out again after an opening
 * and on a close event.
 */
#include "app/aux_windows.h"

#include <algorithm>
#include <memory>

#include "app/text.h"

namespace girandel::app {

namespace {

struct KindInfo {
  std::string_view kind;
  platform::LogicalSize size;
  const char* title_pt;
  const char* title_en;
};

// The kinds must match kAuxWindowKinds. One listed only here could be opened, but would neither
// disable the main window nor be minimized with it.
constexpr KindInfo kKinds[] = {
    {"preferences", {560, 405}, "Preferências", "Preferences"},
    {"gear-profile", {640, 390}, "Dados das engrenagens", "Gear data"},
    {"about", {600, 380}, "Sobre", "About"},
    {"examples", {460, 500}, "Exemplos", "Examples"},
    {"save-video", {560, 390}, "Salvar vídeo", "Save video"},
    {"update", {420, 290}, "Atualização disponível", "Update available"},
};

// The match is exact, case included; a null result is how the callers recognise an unknown kind.
const KindInfo* find_kind(std::string_view kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

// Starts with a semicolon because it is appended to the scope's assignment. A null scope fails the
// typeof test and adds nothing. Kind "about" with scope "a b" gives "#popup=about&busScope=a%20b".
constexpr std::string_view kHashScript =
    "; const __girandelScope = typeof window.__GIRANDEL_AUX_BUS_SCOPE__ === 'string' && "
    "window.__GIRANDEL_AUX_BUS_SCOPE__.length > 0 ? '&busScope=' + "
    "encodeURIComponent(window.__GIRANDEL_AUX_BUS_SCOPE__) : ''; window.location.hash = "
    "'#popup=' + encodeURIComponent(window.__GIRANDEL_AUX_KIND__) + __girandelScope;";

// Reuses a window that is already open. Its title and init script are left alone, so the language
// and scope of the new request have no effect on it.
void bring_forward(platform::Shell& shell, const std::string& label, platform::LogicalSize size) {
  // Each step is tried once; a failure of one does not stop the next.
  (void)shell.set_resizable(label, false);
  // Taken as physical pixels: a reused window may differ from a new one at scales over 100 %.
  (void)shell.set_inner_size(label, {size.width, size.height});
  (void)shell.set_minimizable(label, false);
  (void)shell.set_maximizable(label, false);
  (void)shell.set_skip_taskbar(label, true);
  (void)shell.set_always_on_top(label, false);
  (void)shell.remove_menu(label);
  (void)shell.show(label);
  (void)shell.unminimize(label);
  (void)shell.focus(label);
}

// The texts are copied out of the call because the work runs after this function has returned. A
// scope of nothing but white space counts as none.
void open_aux_window(AsyncCall call) {
  const std::string kind(trim_white_space(std::get<std::string>(call.args[0])));
  const std::string lang = std::get<std::string>(call.args[1]);
  std::optional<std::string> scope;
  if (const auto* s = std::get_if<std::string>(&call.args[2])) {
    if (auto trimmed = trim_white_space(*s); !trimmed.empty()) scope = std::string(trimmed);
  }
  platform::Shell& shell = call.platform.shell;
  platform::EventLoop& loop = call.platform.loop;
  auto reply = call.reply;
  auto work = [&shell, &loop, reply, kind, lang, scope] {
    // The windows belong to the event loop; the answer is given there too.
    loop.post([&shell, reply, kind, lang, scope] {
      if (auto opened = open_aux_window_worker(shell, kind, lang, scope); !opened)
        reply->answer({false, nullptr, opened.error()});
      else
        reply->answer({true, Json(true), {}});
    });
  };
  // When the pool refuses the work, the lambda that would have replied does not run, so the
  // refusal is answered here.
  if (auto submitted = call.platform.pool.submit(std::move(work)); !submitted)
    reply->answer({false, nullptr, submitted.error()});
}

// Acts on the window that sent the command, and raises small sizes to the minimum: 100 x 500
// becomes 320 x 500.
Result<Json> resize_current_window(CommandContext& c, const std::vector<ArgValue>& v) {
  const uint32_t width = std::max<uint32_t>(std::get<uint32_t>(v[0]), 320);
  const uint32_t height = std::max<uint32_t>(std::get<uint32_t>(v[1]), 240);
  if (auto s = c.platform.shell.set_inner_size(c.caller.window_label, {width, height}); !s)
    return Error{s.error()};
  return Json(true);
}

}  // namespace

std::optional<std::string> aux_window_title(std::string_view kind, std::string_view lang) {
  const KindInfo* info = find_kind(kind);
  if (info == nullptr) return std::nullopt;
  return std::string(is_english_code(lang) ? info->title_en : info->title_pt);
}

std::optional<AuxWindowSize> aux_window_size(std::string_view kind) {
  const KindInfo* info = find_kind(kind);
  if (info == nullptr) return std::nullopt;
  return AuxWindowSize{info->size, false};
}

// Both values go in as JSON strings, so quotes inside a scope cannot end the literal early.
std::optional<std::string> aux_window_init_script(std::string_view kind,
                                                  const std::optional<std::string>& scope) {
  if (find_kind(kind) == nullptr) return std::nullopt;
  return "window.__GIRANDEL_AUX_KIND__ = " + json_string(kind) +
         "; window.__GIRANDEL_AUX_BUS_SCOPE__ = " + (scope ? json_string(*scope) : "null") +
         std::string(kHashScript);
}

// left_out names a window to treat as closed already, though the shell may still report it.
bool any_aux_window_open(const platform::Shell& shell, const std::optional<std::string>& left_out) {
  for (std::string_view kind : kAuxWindowKinds) {
    const std::string label(kind);
    if (left_out && *left_out == label) continue;
    if (shell.window_exists(label)) return true;
  }
  return false;
}

void refresh_main_window_enabled(platform::Shell& shell,
                                 const std::optional<std::string>& left_out) {
  const bool any_open = any_aux_window_open(shell, left_out);
  if (shell.window_exists("main")) (void)shell.set_enabled("main", !any_open);
}

// On restore the windows take the focus in list order, so the last open one keeps it: with "about"
// and "update" open, "update" does.
void sync_aux_windows_with_main(platform::Shell& shell, bool minimized) {
  for (std::string_view kind : kAuxWindowKinds) {
    const std::string label(kind);
    if (!shell.window_exists(label)) continue;
    if (minimized) {
      (void)shell.minimize(label);
    } else {
      (void)shell.show(label);
      (void)shell.unminimize(label);
      (void)shell.focus(label);
    }
  }
}

// The handler keeps a reference to the shell, which must outlive it, and its own copy of the
// label.
platform::WindowEventHandler make_aux_window_event_handler(platform::Shell& shell,
                                                           std::string label) {
  return [&shell, label = std::move(label)](const platform::WindowEvent& event) {
    // At a close request the window still exists. Without leaving out its own label, the check
    // would find it and keep the main window disabled.
    if (event.kind == platform::WindowEventKind::CloseRequested ||
        event.kind == platform::WindowEventKind::Destroyed)
      refresh_main_window_enabled(shell, label);
    return platform::CloseDecision::Proceed;
  };
}

// Must run on the event loop, as open_aux_window arranges. An unknown kind is refused before any
// window is touched.
Status open_aux_window_worker(platform::Shell& shell, std::string_view kind_text,
                              std::string_view lang, const std::optional<std::string>& bus_scope) {
  const KindInfo* info = find_kind(kind_text);
  if (info == nullptr) return make_error("Invalid auxiliary window kind");
  const std::string label(info->kind);

  if (shell.window_exists(label)) {
    bring_forward(shell, label, info->size);
  } else {
    platform::WindowDefinition definition;
    definition.label = label;
    definition.page = "index.html";
    definition.init_script = aux_window_init_script(label, bus_scope);
    // The title has a value here, since the label comes from the table that was just searched.
    definition.title = *aux_window_title(label, lang);
    definition.inner_size = info->size;
    if (shell.window_exists("main")) definition.parent_label = "main";
    // Created hidden and shown only after it has been centred, so it is not seen moving into
    // place.
    definition.visible = false;
    definition.resizable = false;
    definition.minimizable = false;
    definition.maximizable = false;
    definition.decorations = true;
    definition.always_on_top = false;
    definition.skip_taskbar = true;
    // A failed creation returns before the main window is disabled, so the user is not locked out
    // by a window that never appeared.
    if (auto created = shell.create_window(definition); !created) return created;
    (void)shell.remove_menu(label);
    (void)shell.set_event_handler(label, make_aux_window_event_handler(shell, label));
    (void)shell.center(label);
    (void)shell.show(label);
    (void)shell.focus(label);
  }
  refresh_main_window_enabled(shell);
  return ok_status();
}

std::vector<CommandEntry> aux_window_command_entries() {
  using K = ArgKind;
  // The order of the arguments is the order of the indexes the handlers read. open_aux_window
  // leaves the direct handler null and fills the asynchronous one, as its reply comes later.
  return {
      {"open_aux_window",
       {{"kind", K::Text}, {"lang", K::Text}, {"busScope", K::OptionalText}},
       nullptr,
       open_aux_window},
      {"resize_current_window", {{"width", K::U32}, {"height", K::U32}}, resize_current_window},
  };
}

}  // namespace girandel::app
