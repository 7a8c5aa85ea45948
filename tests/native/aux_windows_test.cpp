/*
 * Runs the auxiliary window commands through the dispatcher over a fake shell, then checks the
 * windows left behind and the shell's log of calls. Opening a window passes from the worker pool
 * to the event loop, creates or reuses the window of that kind, and disables the main window as
 * its last step. Closing the last auxiliary window enables the main one again. The window label is
 * the kind itself, so there is one window per kind. The log comparisons fix the order of the shell
 * calls, so a reordered step fails here even when the final state is the same.
 */
#include "app/aux_windows.h"

#include "app_harness.h"

namespace girandel::app {
namespace {

using platform::PhysicalSize;
using testing::Harness;

// A null scope leaves the busScope key out altogether, which is how the tests cover a page that
// sends none.
Json open_args(const std::string& kind, const std::string& lang, Json scope = nullptr) {
  Json args{{"kind", kind}, {"lang", lang}};
  if (!scope.is_null()) args["busScope"] = scope;
  return args;
}

TEST(AuxWindowKinds, TitlesPerLanguageAndSizesForEachKind) {
  struct Case {
    const char* kind;
    uint32_t width, height;
    const char* pt;
    const char* en;
  };
  for (const Case& c : {Case{"preferences", 560, 405, "Preferências", "Preferences"},
                        Case{"gear-profile", 640, 390, "Dados das engrenagens", "Gear data"},
                        Case{"about", 600, 380, "Sobre", "About"},
                        Case{"examples", 460, 500, "Exemplos", "Examples"},
                        Case{"save-video", 560, 390, "Salvar vídeo", "Save video"},
                        Case{"update", 420, 290, "Atualização disponível", "Update available"}}) {
    EXPECT_EQ(aux_window_title(c.kind, "pt"), c.pt);
    EXPECT_EQ(aux_window_title(c.kind, "En"), c.en);
    // The language is compared whole, ignoring case: "En" selects English, but "en-US" does not
    // and falls back to Portuguese.
    EXPECT_EQ(aux_window_title(c.kind, "en-US"), c.pt);
    EXPECT_EQ(aux_window_size(c.kind), (AuxWindowSize{{c.width, c.height}, false}));
  }
  // These lookups match the kind exactly, so " about" with its space is unknown here; the trimming
  // seen in open_aux_window has to happen before they are called.
  for (const char* other : {"About", "settings", " about", ""}) {
    EXPECT_EQ(aux_window_title(other, "en"), std::nullopt);
    EXPECT_EQ(aux_window_size(other), std::nullopt);
    EXPECT_EQ(aux_window_init_script(other, std::nullopt), std::nullopt);
  }
}

TEST(AuxWindowKinds, TheInitScriptSetsTheGlobalsAndTheHashWithJsonStrings) {
  const std::string tail =
      "; const __girandelScope = typeof window.__GIRANDEL_AUX_BUS_SCOPE__ === 'string' && "
      "window.__GIRANDEL_AUX_BUS_SCOPE__.length > 0 ? '&busScope=' + "
      "encodeURIComponent(window.__GIRANDEL_AUX_BUS_SCOPE__) : ''; window.location.hash = "
      "'#popup=' + encodeURIComponent(window.__GIRANDEL_AUX_KIND__) + __girandelScope;";
  EXPECT_EQ(aux_window_init_script("about", "a1b2"),
            "window.__GIRANDEL_AUX_KIND__ = \"about\"; window.__GIRANDEL_AUX_BUS_SCOPE__ = "
            "\"a1b2\"" + tail);
  EXPECT_EQ(aux_window_init_script("about", std::nullopt),
            "window.__GIRANDEL_AUX_KIND__ = \"about\"; window.__GIRANDEL_AUX_BUS_SCOPE__ = null" +
                tail);
  // A scope cannot end the string and run code of its own.
  EXPECT_EQ(*aux_window_init_script("update", "\";alert(1);//\\"),
            "window.__GIRANDEL_AUX_KIND__ = \"update\"; window.__GIRANDEL_AUX_BUS_SCOPE__ = "
            "\"\\\";alert(1);//\\\\\"" + tail);
}

TEST(OpenAuxWindow, OpensTheTrimmedKindOwnedByTheMainWindowAndDisablesIt) {
  Harness h;
  int answers = 0;
  Answer got;
  // Dispatched by hand because Harness::call settles the fakes before it returns, which would hide
  // the moments between the pool, the loop and the answer.
  h.dispatcher.dispatch(testing::kMainPage, "open_aux_window",
                        open_args(" about ", "EN", "   "), Reply([&](Answer a) {
                          ++answers;
                          got = std::move(a);
                        }));
  // Nothing is answered before the pool has run and the loop has carried the work out.
  EXPECT_EQ(answers, 0);
  // Running the pool only moves the work on to the loop: no window exists and no answer has come
  // until the loop is drained.
  h.fake.pool.run_all();
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(h.fake.shell.window_exists("about"));
  h.fake.loop.drain();
  ASSERT_EQ(answers, 1);
  EXPECT_EQ(got.value, true);

  const auto* about = h.fake.shell.window("about");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->title, "About");
  EXPECT_EQ(about->spec.page, "index.html");
  EXPECT_EQ(about->spec.parent_label, "main");
  EXPECT_EQ(about->spec.inner_size, (platform::LogicalSize{600, 380}));
  // A scope of nothing but spaces counts as no scope, so the script holds null and not a string of
  // blanks.
  EXPECT_EQ(*about->spec.init_script, *aux_window_init_script("about", std::nullopt));
  // The window is created hidden and shown only after its parent, menu, event handler and position
  // are set, hence false in the spec and true in the window's present state.
  EXPECT_FALSE(about->spec.visible);
  EXPECT_FALSE(about->spec.resizable || about->spec.minimizable || about->spec.maximizable ||
               about->spec.always_on_top);
  EXPECT_TRUE(about->spec.skip_taskbar && about->spec.decorations);
  EXPECT_TRUE(about->visible);
  EXPECT_FALSE(about->has_own_menu);
  EXPECT_FALSE(h.fake.shell.window("main")->enabled);
  // The main window is disabled last, so a failure in an earlier step that ends the opening cannot
  // leave it disabled with no auxiliary window to close.
  EXPECT_EQ(h.fake.shell.log,
            (std::vector<std::string>{"create about", "set_parent about", "remove_menu about",
                                      "set_event_handler about", "center about", "show about",
                                      "focus about", "set_enabled main"}));
}

TEST(OpenAuxWindow, AnUnknownKindTouchesNoWindow) {
  Harness h;
  for (const char* kind : {"About", "settings", ""}) {
    EXPECT_EQ(h.call("open_aux_window", open_args(kind, "en")).error,
              "Invalid auxiliary window kind");
  }
  // The log is still empty although the harness added the main window, so add_window is not logged
  // and the refused kinds made no shell call.
  EXPECT_TRUE(h.fake.shell.log.empty());
  // The kind is valid here, so the missing lang is what stops the call; the absent busScope is
  // optional and is not reported.
  EXPECT_EQ(h.call("open_aux_window", Json{{"kind", "about"}}).error,
            "invalid args `lang` for command `open_aux_window`: command open_aux_window missing "
            "required key lang");
}

TEST(OpenAuxWindow, AnOpenKindIsReusedKeepingItsFirstTitleAndTakingPhysicalPixels) {
  Harness h;
  h.fake.shell.scale = 1.5;
  ASSERT_TRUE(h.call("open_aux_window", open_args("preferences", "pt", "s1")).ok);
  // On creation the size is logical and grows with the scale: 560 x 1.5 is 840, and 405 x 1.5 is
  // 607.5, rounded up to 608.
  EXPECT_EQ(*h.fake.shell.inner_size("preferences"), (PhysicalSize{840, 608}));
  // Minimized by hand so that the second opening has something to undo.
  h.fake.shell.window("preferences")->minimized = true;
  h.fake.shell.log.clear();

  ASSERT_TRUE(h.call("open_aux_window", open_args("preferences", "en", "s2")).ok);
  EXPECT_EQ(h.fake.shell.window_order,
            (std::vector<std::string>{"main", "preferences"}));
  const auto* window = h.fake.shell.window("preferences");
  EXPECT_EQ(window->title, "Preferências");
  // The script still carries s1: the scope s2 of the second call does not reach a window that is
  // already open.
  EXPECT_EQ(*window->spec.init_script, *aux_window_init_script("preferences", "s1"));
  // Reuse sets the same numbers as physical pixels, so at scale 1.5 the window shrinks from 840 by
  // 608 to 560 by 405.
  EXPECT_EQ(*h.fake.shell.inner_size("preferences"), (PhysicalSize{560, 405}));
  EXPECT_FALSE(window->minimized);
  // Compared with a first opening, there is no create, set_parent, set_event_handler or center:
  // the window keeps its parent and handler and stays where the user put it.
  EXPECT_EQ(h.fake.shell.log,
            (std::vector<std::string>{
                "set_resizable preferences", "set_inner_size preferences",
                "set_minimizable preferences", "set_maximizable preferences",
                "set_skip_taskbar preferences", "set_always_on_top preferences",
                "remove_menu preferences", "show preferences", "unminimize preferences",
                "focus preferences", "set_enabled main"}));
}

TEST(OpenAuxWindow, FailuresOfReuseStepsAreIgnoredButAFailedCreationIsAnswered) {
  Harness h;
  ASSERT_TRUE(h.call("open_aux_window", open_args("examples", "pt")).ok);
  h.fake.shell.fail("set_inner_size examples");
  h.fake.shell.fail("show examples");
  EXPECT_TRUE(h.call("open_aux_window", open_args("examples", "pt")).ok);

  // Destroying the only auxiliary window enables the main one, which gives the failed openings
  // below a known starting state.
  h.fake.shell.destroy("examples");
  EXPECT_TRUE(h.fake.shell.window("main")->enabled);
  h.fake.shell.fail("create update");
  EXPECT_EQ(h.call("open_aux_window", open_args("update", "pt")).error, "create update failed");
  h.fake.shell.fail("set_parent about");
  EXPECT_EQ(h.call("open_aux_window", open_args("about", "pt")).error, "set_parent about failed");
  // Both failures came before the disabling step, so the main window can still be used.
  EXPECT_TRUE(h.fake.shell.window("main")->enabled);
}

TEST(OpenAuxWindow, APoolThatRefusesWorkAnswersItsTextAlone) {
  Harness h;
  h.fake.pool.refuse = true;
  // The pool's own text is the whole error, with no command name put before it, and the one answer
  // still comes although the work never ran.
  EXPECT_EQ(h.call("open_aux_window", open_args("about", "pt")).error,
            "worker pool is shutting down");
  EXPECT_FALSE(h.fake.shell.window_exists("about"));
}

TEST(AuxWindowEvents, TheMainWindowIsEnabledAgainWhenTheLastOneCloses) {
  Harness h;
  ASSERT_TRUE(h.call("open_aux_window", open_args("about", "pt")).ok);
  ASSERT_TRUE(h.call("open_aux_window", open_args("gear-profile", "pt")).ok);
  EXPECT_FALSE(h.fake.shell.window("main")->enabled);
  ASSERT_TRUE(h.fake.shell.close("about"));
  EXPECT_FALSE(h.fake.shell.window_exists("about"));
  // The gear-profile window is still open, so closing the first of the two must not enable the
  // main window yet.
  EXPECT_FALSE(h.fake.shell.window("main")->enabled);
  // Its page closing itself takes the same road.
  ASSERT_TRUE(h.call("close_current_window", Json::object(),
                     {"gear-profile", "girandel://localhost/index.html#popup=gear-profile"})
                  .ok);
  EXPECT_TRUE(h.fake.shell.window("main")->enabled);
}

TEST(AuxWindowEvents, MinimizingTheMainWindowCarriesTheOpenOnesAlong) {
  Harness h;
  // Added in the opposite order to the one expected in the log: the windows are visited in an
  // order of the program's own, not the order they were opened in. Kinds that are not open get no
  // call.
  h.fake.shell.add_window("update", {});
  h.fake.shell.add_window("preferences", {});
  sync_aux_windows_with_main(h.fake.shell, true);
  EXPECT_EQ(h.fake.shell.log,
            (std::vector<std::string>{"minimize preferences", "minimize update"}));
  h.fake.shell.log.clear();
  // The failed show must stop neither the later steps for preferences nor the work on update.
  h.fake.shell.fail("show preferences");
  sync_aux_windows_with_main(h.fake.shell, false);
  EXPECT_EQ(h.fake.shell.log,
            (std::vector<std::string>{"show preferences", "unminimize preferences",
                                      "focus preferences", "show update", "unminimize update",
                                      "focus update"}));
  EXPECT_FALSE(h.fake.shell.window("update")->minimized);
}

TEST(ResizeCurrentWindow, SizesTheCallingWindowWithAFloorOf320By240) {
  Harness h;
  h.fake.shell.add_window("gear-profile", {});
  const Caller gear{"gear-profile", "girandel://localhost/index.html#popup=gear-profile"};
  // The window to size is taken from the caller, not from the arguments. Each side is raised
  // separately to its floor, so 100 by 100 becomes 320 by 240.
  EXPECT_EQ(h.call("resize_current_window", Json{{"width", 100}, {"height", 100}}, gear).value,
            true);
  EXPECT_EQ(*h.fake.shell.inner_size("gear-profile"), (PhysicalSize{320, 240}));
  h.call("resize_current_window", Json{{"width", 700}, {"height", 500}}, gear);
  EXPECT_EQ(*h.fake.shell.inner_size("gear-profile"), (PhysicalSize{700, 500}));
  EXPECT_EQ(h.call("resize_current_window", Json{{"width", -5}, {"height", 500}}, gear).error,
            "invalid args `width` for command `resize_current_window`: invalid value: integer "
            "`-5`, expected u32");
  // A negative width is refused while the arguments are read, before the floor could apply, so the
  // earlier size stands.
  EXPECT_EQ(*h.fake.shell.inner_size("gear-profile"), (PhysicalSize{700, 500}));
}

}  // namespace
}  // namespace girandel::app
