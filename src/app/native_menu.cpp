/*
 * Turns a stored menu state into a platform menu bar, installs it, and passes activated items on
 * to the main page as script events. Both commands follow one path: change the guarded state, take
 * a copy under the lock, then rebuild and install the whole bar from that copy. Stage id lists are
 * normalized before they are stored, so they can be compared directly and searched by bisection.
 * Item ids are the same in both languages, so the page's handling of them does not depend on the
 * labels.
 */
#include "app/native_menu.h"

#include <algorithm>

#include "app/aux_kinds.h"
#include "app/text.h"

namespace girandel::app {

namespace {

using platform::MenuBar;
using platform::MenuEntry;

// Portuguese comes first, then English; the brace initializers below rely on that order, and a
// swapped pair would compile and show the wrong language.
struct Label {
  const char* pt;
  const char* en;
  const char* in(bool english) const { return english ? en : pt; }
};

MenuEntry item(bool english, const char* id, Label label, bool enabled = true) {
  return MenuEntry::item(id, label.in(english), enabled);
}

// With fewer than two stages there is nothing to choose, so this is a plain item with the id
// "tools.add_planet". From two stages on it becomes a submenu with one item per stage. Stages {1,
// 3} with enabled {3} give "tools.add_planet.stage.1" disabled and "tools.add_planet.stage.3"
// enabled, while can_add_planet governs the submenu as a whole.
MenuEntry add_planet_entry(bool english, const std::vector<uint32_t>& stage_ids,
                           bool can_add_planet, const std::vector<uint32_t>& enabled_ids) {
  const Label label{"Adicionar &planeta", "Add &planet"};
  if (stage_ids.size() < 2) return item(english, "tools.add_planet", label, can_add_planet);
  std::vector<MenuEntry> stages;
  for (uint32_t id : stage_ids) {
    const bool enabled = std::find(enabled_ids.begin(), enabled_ids.end(), id) != enabled_ids.end();
    stages.push_back(MenuEntry::item("tools.add_planet.stage." + std::to_string(id),
                                     std::string(english ? "Stage " : "Planetária ") +
                                         std::to_string(id),
                                     enabled));
  }
  return MenuEntry::submenu(label.in(english), std::move(stages), can_add_planet);
}

Result<Json> set_native_menu_language(CommandContext& c, const std::vector<ArgValue>& v) {
  const bool english = is_english_code(std::get<std::string>(v[0]));
  // The whole state is returned by value, so the menu is built from one consistent snapshot even
  // if another command changes the state afterwards.
  auto copy = c.states.menu.with_lock([&](NativeMenu& s) {
    s.english = english;
    return s;
  });
  if (!copy) return make_error("Failed to lock native menu state.");
  // The lock is released before the shell is called.
  if (auto installed = install_native_menu(c.platform.shell, build_native_menu(*copy)); !installed)
    return Error{installed.error()};
  return Json(true);
}

// A project has a handful of stages; a menu of thousands of items holds the loop for seconds.
Status check_stage_id_count(std::string_view key, const std::vector<uint32_t>& ids) {
  // The list is counted as received, before zeros and repeats are dropped: 1001 copies of the same
  // id are refused, 1000 are accepted.
  if (ids.size() <= kMaxMenuStageIds) return ok_status();
  return make_error(std::string(key) + " holds " + std::to_string(ids.size()) +
                    " ids; at most " + std::to_string(kMaxMenuStageIds) + " are accepted.");
}

// Answers true when the menu was rebuilt and false when the call changed nothing. Both lists are
// checked before the lock is taken, so a refused call leaves the state as it was.
Result<Json> set_native_menu_stage_ids(CommandContext& c, const std::vector<ArgValue>& v) {
  if (auto checked = check_stage_id_count("stageIds", std::get<std::vector<uint32_t>>(v[0]));
      !checked)
    return Error{checked.error()};
  if (auto checked =
          check_stage_id_count("addPlanetEnabledStageIds", std::get<std::vector<uint32_t>>(v[3]));
      !checked)
    return Error{checked.error()};
  const auto stage_ids = normalize_stage_ids(std::get<std::vector<uint32_t>>(v[0]));
  const bool can_add_planet = std::get<bool>(v[1]);
  const bool can_add_planetary = std::get<bool>(v[2]);
  auto enabled = normalize_stage_ids(std::get<std::vector<uint32_t>>(v[3]));
  // An enabled id without a matching stage would have no menu item and would only make equal menus
  // look different. The binary search needs stage_ids in ascending order, which normalizing
  // guarantees. Stages [3, 0, 1, 3] become [1, 3], and enabled [5, 3] becomes [3, 5] and then [3].
  std::erase_if(enabled, [&](uint32_t id) {
    return !std::binary_search(stage_ids.begin(), stage_ids.end(), id);
  });

  struct Outcome {
    bool changed;
    NativeMenu copy;
  };
  // Comparing, storing and copying happen under one lock, so no other change can slip in between.
  // Since the lists are normalized, a different order or a repeated id does not count as a change.
  auto outcome = c.states.menu.with_lock([&](NativeMenu& s) {
    const bool changed = s.stage_ids != stage_ids || s.can_add_planet != can_add_planet ||
                         s.can_add_planetary != can_add_planetary ||
                         s.add_planet_enabled_stage_ids != enabled;
    if (changed) {
      s.stage_ids = stage_ids;
      s.can_add_planet = can_add_planet;
      s.can_add_planetary = can_add_planetary;
      s.add_planet_enabled_stage_ids = enabled;
    }
    return Outcome{changed, s};
  });
  if (!outcome) return make_error("Failed to lock native menu state.");
  // Skipping the rebuild here spares the shell a full menu installation when the page repeats the
  // same values.
  if (!outcome->changed) return Json(false);
  if (auto installed = install_native_menu(c.platform.shell, build_native_menu(outcome->copy));
      !installed)
    return Error{installed.error()};
  return Json(true);
}

}  // namespace

MenuBar build_native_menu(bool english, const std::vector<uint32_t>& stage_ids,
                          bool can_add_planet, bool can_add_planetary,
                          const std::vector<uint32_t>& add_planet_enabled_stage_ids) {
  const bool e = english;
  MenuBar bar;
  bar.menus.push_back(MenuEntry::submenu(
      e ? "&File" : "&Arquivo",
      {
          item(e, "file.new", {"&Novo", "&New"}),
          item(e, "file.open", {"&Abrir", "&Open"}),
          MenuEntry::separator(),
          item(e, "file.save", {"&Salvar", "&Save"}),
          item(e, "file.save_as", {"Salvar como", "Save As"}),
          MenuEntry::submenu(e ? "Export" : "Exportar",
                             {item(e, "file.export.stl", {"Exportar para STL", "Export to STL"}),
                              item(e, "file.export.dxf",
                                   {"Exportar para DXF 3D", "Export to DXF 3D"})}),
          item(e, "file.save_video", {"Salvar vídeo", "Save video"}),
          MenuEntry::separator(),
          item(e, "file.examples", {"Exemplos", "Examples"}),
          item(e, "file.preferences", {"Pre&ferências", "Pre&ferences"}),
          MenuEntry::separator(),
          item(e, "file.exit", {"Sair", "Exit"}),
      }));
  // The coupling item is enabled from the number of stages alone, at least two; the planet and
  // planetary entries follow the flags the page sent.
  bar.menus.push_back(MenuEntry::submenu(
      e ? "&Tools" : "&Ferramentas",
      {
          add_planet_entry(e, stage_ids, can_add_planet, add_planet_enabled_stage_ids),
          item(e, "tools.add_speed", {"Adicionar v&elocidade", "Add sp&eed"}),
          item(e, "tools.add_planetary", {"Adicionar p&lanetária", "Add p&lanetary stage"},
               can_add_planetary),
          item(e, "tools.add_coupling", {"Adicionar acopla&mento", "Add coupl&ing"},
               stage_ids.size() >= 2),
          item(e, "tools.add_speed_ratio",
               {"Adicionar &relação de velocidades", "Add speed &ratio"}),
          item(e, "tools.save_relations", {"Salvar &dados", "Save &data"}),
          item(e, "tools.gear_profile", {"Dados das en&grenagens", "&Gear data"}),
      }));
  bar.menus.push_back(MenuEntry::submenu(
      e ? "&Help" : "A&juda",
      {
          item(e, "help.user_guide", {"Guia do usuário", "User's guide"}),
          MenuEntry::separator(),
          item(e, "help.about", {"Sobre", "About"}),
      }));
  return bar;
}

MenuBar build_native_menu(const NativeMenu& s) {
  return build_native_menu(s.english, s.stage_ids, s.can_add_planet, s.can_add_planetary,
                           s.add_planet_enabled_stage_ids);
}

// Sorting must come before std::unique, which removes only adjacent repeats: [3, 0, 1, 3] becomes
// [3, 1, 3], then [1, 3, 3], then [1, 3]. An empty list stays empty.
std::vector<uint32_t> normalize_stage_ids(std::vector<uint32_t> ids) {
  std::erase(ids, 0u);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Windows that do not exist are passed over, and a failed removal is ignored, so neither makes a
// menu installation fail.
void remove_menu_from_aux_windows(platform::Shell& shell) {
  for (std::string_view kind : kAuxWindowKinds) {
    const std::string label(kind);
    if (shell.window_exists(label)) (void)shell.remove_menu(label);
  }
  if (shell.window_exists("splash")) (void)shell.remove_menu("splash");
}

// The removal has to follow the installation, which gives the menu to every window. If installing
// fails, the error is returned and no window is touched.
Status install_native_menu(platform::Shell& shell, const MenuBar& menu) {
  if (auto installed = shell.install_app_menu(menu); !installed) return installed;
  remove_menu_from_aux_windows(shell);
  return ok_status();
}

std::string menu_event_script(const std::string& id) {
  return "window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: " +
         json_string(id) + " } }));";
}

void forward_menu_event(platform::Shell& shell, const std::string& id) {
  if (!shell.window_exists("main")) return;
  (void)shell.evaluate_script("main", menu_event_script(id));
}

std::vector<CommandEntry> menu_command_entries() {
  using K = ArgKind;
  // The handlers read their arguments by position, v[0] to v[3], and by type. The order and kinds
  // listed here must therefore match the std::get calls above.
  return {
      {"set_native_menu_language", {{"lang", K::Text}}, set_native_menu_language},
      {"set_native_menu_stage_ids",
       {{"stageIds", K::U32List}, {"canAddPlanet", K::Flag}, {"canAddPlanetary", K::Flag},
        {"addPlanetEnabledStageIds", K::U32List}},
       set_native_menu_stage_ids},
  };
}

}  // namespace girandel::app
