#include "app/native_menu.h"

#include "app_harness.h"

namespace girandel::app {
namespace {

using platform::MenuBar;
using platform::MenuEntry;
using testing::Harness;

// One line per entry: "id label" for items ("!" before a disabled one), "---" for separators,
// "[label]" for submenus, children indented.
void render(const MenuEntry& e, int depth, std::string& out) {
  out += std::string(depth * 2, ' ');
  if (!e.enabled) out += "!";
  switch (e.kind) {
    case MenuEntry::Kind::Separator: out += "---\n"; return;
    case MenuEntry::Kind::Item: out += e.id + " " + e.label + "\n"; return;
    case MenuEntry::Kind::Submenu:
      out += "[" + e.label + "]\n";
      for (const auto& child : e.children) render(child, depth + 1, out);
  }
}
std::string render(const MenuBar& bar) {
  std::string out;
  for (const auto& menu : bar.menus) render(menu, 0, out);
  return out;
}
const MenuEntry& tools_entry(const MenuBar& bar, size_t position) {
  return bar.menus.at(1).children.at(position - 1);
}

TEST(NativeMenu, ThePortugueseMenuWithItsAccessKeys) {
  EXPECT_EQ(render(build_native_menu(NativeMenu{})),
            "[&Arquivo]\n"
            "  file.new &Novo\n"
            "  file.open &Abrir\n"
            "  ---\n"
            "  file.save &Salvar\n"
            "  file.save_as Salvar como\n"
            "  [Exportar]\n"
            "    file.export.stl Exportar para STL\n"
            "    file.export.dxf Exportar para DXF 3D\n"
            "  file.save_video Salvar vídeo\n"
            "  ---\n"
            "  file.examples Exemplos\n"
            "  file.preferences Pre&ferências\n"
            "  ---\n"
            "  file.exit Sair\n"
            "[&Ferramentas]\n"
            "  tools.add_planet Adicionar &planeta\n"
            "  tools.add_speed Adicionar v&elocidade\n"
            "  tools.add_planetary Adicionar p&lanetária\n"
            "  !tools.add_coupling Adicionar acopla&mento\n"
            "  tools.add_speed_ratio Adicionar &relação de velocidades\n"
            "  tools.save_relations Salvar &dados\n"
            "  tools.gear_profile Dados das en&grenagens\n"
            "[A&juda]\n"
            "  help.user_guide Guia do usuário\n"
            "  ---\n"
            "  help.about Sobre\n");
}

TEST(NativeMenu, TheEnglishMenuWithPerStageItems) {
  EXPECT_EQ(render(build_native_menu(true, {1, 2}, true, false, {2})),
            "[&File]\n"
            "  file.new &New\n"
            "  file.open &Open\n"
            "  ---\n"
            "  file.save &Save\n"
            "  file.save_as Save As\n"
            "  [Export]\n"
            "    file.export.stl Export to STL\n"
            "    file.export.dxf Export to DXF 3D\n"
            "  file.save_video Save video\n"
            "  ---\n"
            "  file.examples Examples\n"
            "  file.preferences Pre&ferences\n"
            "  ---\n"
            "  file.exit Exit\n"
            "[&Tools]\n"
            "  [Add &planet]\n"
            "    !tools.add_planet.stage.1 Stage 1\n"
            "    tools.add_planet.stage.2 Stage 2\n"
            "  tools.add_speed Add sp&eed\n"
            "  !tools.add_planetary Add p&lanetary stage\n"
            "  tools.add_coupling Add coupl&ing\n"
            "  tools.add_speed_ratio Add speed &ratio\n"
            "  tools.save_relations Save &data\n"
            "  tools.gear_profile &Gear data\n"
            "[&Help]\n"
            "  help.user_guide User's guide\n"
            "  ---\n"
            "  help.about About\n");
}

TEST(NativeMenu, StageListsAreNormalisedAndOnlyAChangeRebuilds) {
  Harness h;
  h.call("set_native_menu_language", Json{{"lang", "en"}});
  const Json call{{"stageIds", {3, 1, 0, 3}},
                  {"canAddPlanet", true},
                  {"canAddPlanetary", true},
                  {"addPlanetEnabledStageIds", {3, 5}}};
  EXPECT_EQ(h.call("set_native_menu_stage_ids", call).value, true);
  const auto state = *h.states.menu.with_lock([](NativeMenu& s) { return s; });
  EXPECT_EQ(state.stage_ids, (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(state.add_planet_enabled_stage_ids, (std::vector<uint32_t>{3}));
  const MenuBar& menu = h.fake.shell.installed_menus.back();
  EXPECT_EQ(tools_entry(menu, 1),
            MenuEntry::submenu("Add &planet",
                               {MenuEntry::item("tools.add_planet.stage.1", "Stage 1", false),
                                MenuEntry::item("tools.add_planet.stage.3", "Stage 3", true)}));
  EXPECT_TRUE(tools_entry(menu, 4).enabled);

  const size_t builds = h.fake.shell.installed_menus.size();
  EXPECT_EQ(h.call("set_native_menu_stage_ids", call).value, false);
  Json reordered = call;
  reordered["stageIds"] = {1, 3};
  reordered["addPlanetEnabledStageIds"] = {3, 3};
  EXPECT_EQ(h.call("set_native_menu_stage_ids", reordered).value, false);
  EXPECT_EQ(h.fake.shell.installed_menus.size(), builds);
}

TEST(NativeMenu, EnabledRulesOfTheToolsMenu) {
  struct Case {
    std::vector<uint32_t> stages;
    bool can_add_planet;
    bool can_add_planetary;
    bool planet_is_submenu;
    bool planet_enabled;
    bool planetary_enabled;
    bool coupling_enabled;
  };
  for (const Case& c : {Case{{}, true, true, false, true, true, false},
                        Case{{5}, false, true, false, false, true, false},
                        Case{{1, 2, 3}, false, true, true, false, true, true},
                        Case{{1, 2, 3}, true, false, true, true, false, true}}) {
    const MenuBar menu = build_native_menu(false, c.stages, c.can_add_planet,
                                           c.can_add_planetary, c.stages);
    const MenuEntry& planet = tools_entry(menu, 1);
    EXPECT_EQ(planet.kind == MenuEntry::Kind::Submenu, c.planet_is_submenu);
    if (!c.planet_is_submenu) {
      EXPECT_EQ(planet.id, "tools.add_planet");
    }
    EXPECT_EQ(planet.enabled, c.planet_enabled);
    EXPECT_EQ(tools_entry(menu, 3).enabled, c.planetary_enabled);
    EXPECT_EQ(tools_entry(menu, 4).enabled, c.coupling_enabled);
  }
}

TEST(NativeMenu, OnlyTwoLettersEnInAnyCaseGiveEnglishAndEveryCallRebuilds) {
  Harness h;
  h.call("set_native_menu_stage_ids", Json{{"stageIds", {1, 2}},
                                           {"canAddPlanet", true},
                                           {"canAddPlanetary", true},
                                           {"addPlanetEnabledStageIds", {1}}});
  for (const auto& [lang, file_label] :
       std::vector<std::pair<std::string, std::string>>{{"EN", "&File"}, {"eN", "&File"},
                                                        {"en-US", "&Arquivo"},
                                                        {"english", "&Arquivo"},
                                                        {"", "&Arquivo"},
                                                        {" en", "&Arquivo"}}) {
    const size_t builds = h.fake.shell.installed_menus.size();
    EXPECT_EQ(h.call("set_native_menu_language", Json{{"lang", lang}}).value, true);
    ASSERT_EQ(h.fake.shell.installed_menus.size(), builds + 1) << lang;
    const MenuBar& menu = h.fake.shell.installed_menus.back();
    EXPECT_EQ(menu.menus[0].label, file_label) << lang;
    // The stage data survives the language change.
    EXPECT_EQ(tools_entry(menu, 1).children.size(), 2u);
  }
  EXPECT_EQ(h.call("set_native_menu_language", Json{{"lang", "EN"}}).value, true);
}

TEST(NativeMenu, AfterARebuildTheAuxiliaryAndSplashWindowsStillHaveNoMenu) {
  Harness h;
  h.fake.shell.add_window("splash", {});
  h.fake.shell.add_window("about", {});
  h.call("set_native_menu_language", Json{{"lang", "pt"}});
  EXPECT_EQ(h.fake.shell.log,
            (std::vector<std::string>{"install_app_menu", "remove_menu about",
                                      "remove_menu splash"}));
  EXPECT_FALSE(h.fake.shell.window("about")->has_own_menu);
  EXPECT_TRUE(h.fake.shell.window("main")->has_own_menu);
}

TEST(NativeMenu, APoisonedStateFailsBothCommandsAndChangesNothing) {
  Harness h;
  testing::poison(h.states.menu);
  EXPECT_EQ(h.call("set_native_menu_language", Json{{"lang", "en"}}).error,
            "Failed to lock native menu state.");
  EXPECT_EQ(h.call("set_native_menu_stage_ids", Json{{"stageIds", {1, 2}},
                                                     {"canAddPlanet", true},
                                                     {"canAddPlanetary", true},
                                                     {"addPlanetEnabledStageIds", Json::array()}})
                .error,
            "Failed to lock native menu state.");
  EXPECT_TRUE(h.fake.shell.installed_menus.empty());
}

TEST(NativeMenu, AFailedInstallAnswersTheShellTextAndKeepsTheNewData) {
  Harness h;
  h.fake.shell.fail("install_app_menu");
  const Json call{{"stageIds", {1, 2}},
                  {"canAddPlanet", true},
                  {"canAddPlanetary", true},
                  {"addPlanetEnabledStageIds", Json::array()}};
  EXPECT_EQ(h.call("set_native_menu_stage_ids", call).error, "install_app_menu failed");
  EXPECT_EQ(h.call("set_native_menu_stage_ids", call).value, false);
  EXPECT_EQ(h.call("set_native_menu_language", Json{{"lang", "en"}}).error,
            "install_app_menu failed");
}

TEST(MenuEvents, TheIdReachesTheMainPageAsAJsonString) {
  Harness h;
  forward_menu_event(h.fake.shell, "file.save");
  forward_menu_event(h.fake.shell, "x\"});alert(1);//\n\u2028");
  ASSERT_EQ(h.fake.shell.scripts.size(), 2u);
  EXPECT_EQ(h.fake.shell.scripts[0],
            (std::pair<std::string, std::string>{
                "main",
                "window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: "
                "\"file.save\" } }));"}));
  EXPECT_EQ(h.fake.shell.scripts[1].second,
            "window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: "
            "\"x\\\"});alert(1);//\\n\\u2028\" } }));");

  h.fake.shell.destroy("main");
  forward_menu_event(h.fake.shell, "tools.add_planet.stage.2");
  EXPECT_EQ(h.fake.shell.scripts.size(), 2u);
}

TEST(NativeMenuCommands, AStageListLongerThanTheBoundIsRefusedAndNothingIsStoredOrBuilt) {
  auto ids = [](size_t count) {
    Json list = Json::array();
    for (size_t i = 1; i <= count; ++i) list.push_back(i);
    return list;
  };
  struct Case {
    size_t stages;
    size_t enabled;
    std::string error;  // empty: accepted
  };
  for (const Case& c : {Case{1000, 1000, ""},
                        Case{1001, 2, "stageIds holds 1001 ids; at most 1000 are accepted."},
                        Case{20000, 2, "stageIds holds 20000 ids; at most 1000 are accepted."},
                        Case{3, 1001,
                             "addPlanetEnabledStageIds holds 1001 ids; at most 1000 are "
                             "accepted."}}) {
    Harness h;
    const Answer a = h.call("set_native_menu_stage_ids",
                            Json{{"stageIds", ids(c.stages)}, {"canAddPlanet", true},
                                 {"canAddPlanetary", true},
                                 {"addPlanetEnabledStageIds", ids(c.enabled)}});
    const auto stored = h.states.menu.with_lock([](NativeMenu& s) { return s.stage_ids; });
    if (c.error.empty()) {
      EXPECT_EQ(a.value, true) << a.error;
      EXPECT_EQ(stored->size(), c.stages);
      EXPECT_EQ(h.fake.shell.installed_menus.size(), 1u);
    } else {
      EXPECT_EQ(a.error, c.error);
      EXPECT_EQ(*stored, std::vector<uint32_t>{1});
      EXPECT_TRUE(h.fake.shell.installed_menus.empty());
    }
  }
}

}  // namespace
}  // namespace girandel::app
