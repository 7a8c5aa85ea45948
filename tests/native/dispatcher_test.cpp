/*
 * Drives the command dispatcher against a fake platform, covering the check of the calling page,
 * name lookup, argument reading and the effect on windows and event loop. A harness makes the
 * calls, counts the answers and hands back the one it got; the tests then look at the fake's
 * titles, log or exit requests to see whether a body ran. Many error texts are compared in full,
 * so rewording one breaks a test.
 */
#include "app/dispatcher.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace girandel::app {
namespace {

// Members are built in this order: the platform comes out of the fake, and the dispatcher takes
// the platform and the states, so it has to stay below them. The main window is added because a
// call from a window that does not exist is refused.
struct DispatcherHarness {
  platform::fake::FakePlatform fake;
  platform::Platform platform = fake.platform();
  AppStates states;
  Dispatcher dispatcher{platform, states};
  DispatcherHarness() { fake.shell.add_window("main", {}); }

  // One call from the main page; fails the test unless exactly one answer came.
  Answer call(const std::string& name, const Json& args = Json::object(),
              Caller caller = {"main", "girandel://localhost/index.html"}) {
    int answers = 0;
    Answer got;
    // The callback writes to locals of this function and the count is read straight after dispatch
    // returns, so a command that answered later would count as zero answers.
    dispatcher.dispatch(caller, name, args, Reply([&](Answer a) {
                          ++answers;
                          got = std::move(a);
                        }));
    EXPECT_EQ(answers, 1) << name;
    return got;
  }
  // The same from the argument object's text, as the bridge delivers it.
  Answer call_text(const std::string& name, std::string_view text) {
    int answers = 0;
    Answer got;
    dispatcher.dispatch({"main", "girandel://localhost/index.html"}, name, text,
                        Reply([&](Answer a) {
                          ++answers;
                          got = std::move(a);
                        }));
    EXPECT_EQ(answers, 1) << name;
    return got;
  }
};

TEST(Dispatcher, NamesAreMatchedExactlyAndUnknownOnesAnswerNotFound) {
  DispatcherHarness h;
  for (const char* name : {"Quit_app", "quit_app ", "nope"}) {
    const Answer a = h.call(name);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, std::string("Command ") + name + " not found");
  }
  // Two of the names differ from quit_app only by a capital or a trailing space; an empty list
  // shows that neither was folded or trimmed into it.
  EXPECT_TRUE(h.fake.loop.exit_requests.empty());
}

TEST(Dispatcher, AMissingOrMistypedArgumentRefusesTheCallBeforeTheBodyRuns) {
  DispatcherHarness h;
  Answer a = h.call("set_window_title", Json::object());
  EXPECT_EQ(a.error,
            "invalid args `title` for command `set_window_title`: command set_window_title "
            "missing required key title");
  a = h.call("set_window_title", Json{{"title", 5}});
  EXPECT_EQ(a.error,
            "invalid args `title` for command `set_window_title`: invalid type: integer `5`, "
            "expected a string");
  EXPECT_EQ(h.fake.shell.window("main")->title, "");
  EXPECT_TRUE(h.fake.shell.log.empty());
}

TEST(Dispatcher, ArgumentTextThatCannotBeReadIsDescribedAsSuch) {
  struct Case {
    std::string name;
    std::string text;
    std::string error;  // empty: the call runs
  };
  const std::string not_json = "the argument text is not valid JSON: ";
  for (const Case& c : {
           Case{"save_binary_file_to_path", R"({"path": "x.bin", "bytes": 1e400})",
                "invalid args for command `save_binary_file_to_path`: " + not_json +
                    "number overflow parsing '1e400'"},
           Case{"save_text_file_to_path", R"({"path": "\ud800", "content": ""})",
                "invalid args for command `save_text_file_to_path`: " + not_json +
                    "parse error at line 1, column 17: syntax error while parsing value - "
                    "invalid string: surrogate U+D800..U+DBFF must be followed by "
                    "U+DC00..U+DFFF; last read: '\"\\ud800\"'"},
           Case{"get_app_version", "not json",
                "invalid args for command `get_app_version`: " + not_json +
                    "parse error at line 1, column 2: syntax error while parsing value - "
                    "invalid literal; last read: 'no'"},
           Case{"get_app_version", "[1]",
                "invalid args for command `get_app_version`: the arguments must be a JSON "
                "object, not array"},
           Case{"set_window_title", R"({"title": "t", "n": 1e400})",
                "invalid args for command `set_window_title`: " + not_json +
                    "number overflow parsing '1e400'"},
           Case{"nope", "not json", "Command nope not found"},
           Case{"get_app_version", " {} ", ""},
       }) {
    DispatcherHarness h;
    const Answer a = h.call_text(c.name, c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(a.ok) << c.text << ": " << a.error;
    } else {
      EXPECT_FALSE(a.ok) << c.text;
      EXPECT_EQ(a.error, c.error) << c.text;
    }
    EXPECT_EQ(h.fake.shell.window("main")->title, "") << c.text;
  }
  // A command without arguments does not run on text that is not JSON.
  DispatcherHarness h;
  EXPECT_FALSE(h.call_text("quit_app", "{").ok);
  EXPECT_TRUE(h.fake.loop.exit_requests.empty());
}

TEST(Dispatcher, TitlesAreCutTo4096CharactersNeverInsideOne) {
  struct Case {
    std::string title;
    std::string shown;
  };
  const std::string e_acute = "\xC3\xA9";
  std::string e_4096;
  for (int i = 0; i < 4096; ++i) e_4096 += e_acute;
  std::string huge;  // 16 MiB
  for (int i = 0; i < 8 * 1024 * 1024; ++i) huge += e_acute;
  // An é takes two bytes, so characters and bytes part ways: `a` plus 4096 of them is 4097
  // characters in 8193 bytes, and what stays is `a` plus 4095 of them, 8191 bytes. A cut at byte
  // 4096 would keep 2047 whole ones and half of the next.
  for (const Case& c : {Case{std::string(4096, 'x'), std::string(4096, 'x')},
                        Case{std::string(4097, 'x'), std::string(4096, 'x')},
                        Case{"a" + e_4096, "a" + e_4096.substr(0, 4095 * 2)},
                        Case{huge, e_4096}}) {
    DispatcherHarness h;
    ASSERT_TRUE(h.call("set_window_title", Json{{"title", c.title}}).ok);
    EXPECT_EQ(h.fake.shell.window("main")->title, c.shown) << c.title.size() << " bytes";
  }
}

TEST(Dispatcher, ExtraMembersAreIgnoredAndEmptyTitlesAreKept) {
  DispatcherHarness h;
  h.fake.shell.add_window("about", {});
  // The call comes from `about` and also names it in `window`, yet main's title changes: neither
  // the caller nor the extra member picks the target.
  Answer a = h.call("set_window_title", Json{{"title", "  X "}, {"window", "about"}},
                    {"about", "girandel://localhost/index.html#popup=about"});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(h.fake.shell.window("main")->title, "  X ");
  EXPECT_TRUE(h.call("set_window_title", Json{{"title", ""}}).ok);
  EXPECT_EQ(h.fake.shell.window("main")->title, "");
}

TEST(Dispatcher, RefusesPagesOutsideTheAppSchemeOrOurWindows) {
  DispatcherHarness h;
  for (const Caller& caller : {Caller{"main", "https://example.org/"},
                               Caller{"main", "girandel://localhostevil/x"},
                               Caller{"ghost", "girandel://localhost/index.html"}}) {
    const Answer a = h.call("get_app_version", Json::object(), caller);
    EXPECT_FALSE(a.ok) << caller.page_url;
  }
  EXPECT_EQ(h.call("get_app_version").value, "1.2.4");
}

TEST(Dispatcher, QuitAppEndsTheProcessEvenWithAPoisonedCloseState) {
  DispatcherHarness h;
  // The exception passes out of the update and leaves the state poisoned; quitting must still
  // answer null and request exit code 0.
  EXPECT_THROW(h.states.app_close.update([](AppClose&) { throw std::runtime_error("x"); }),
               std::runtime_error);
  const Answer a = h.call("quit_app");
  EXPECT_TRUE(a.ok);
  EXPECT_TRUE(a.value.is_null());
  EXPECT_EQ(h.fake.loop.exit_requests, std::vector<int>{0});
}

TEST(Dispatcher, FrontendReadyShowsTheMainWindowAndClosesTheSplash) {
  DispatcherHarness h;
  h.fake.shell.add_window("splash", {});
  // The scripted failure of the first step must not stop the others: unminimize, focus and closing
  // the splash still follow in that order, and the answer stays true.
  h.fake.shell.fail("show main");
  EXPECT_EQ(h.call("frontend_ready").value, true);
  EXPECT_EQ(h.fake.shell.log, (std::vector<std::string>{"show main", "unminimize main",
                                                        "focus main", "close splash"}));
  EXPECT_FALSE(h.fake.shell.window_exists("splash"));
}

TEST(Dispatcher, EveryCommandOfTheTableIsFound) {
  for (const char* name :
       {"quit_app", "frontend_ready", "get_app_version", "set_window_title",
        "close_current_window", "open_external_url", "open_user_guide",
        "get_installer_selected_language", "show_unsaved_changes_dialog",
        "save_text_file_dialog", "save_text_file_to_path", "save_binary_file_dialog",
        "save_binary_file_to_path", "pick_binary_file_save_path_dialog",
        "open_text_file_dialog", "take_launch_open_file", "set_native_menu_language",
        "set_native_menu_stage_ids", "open_aux_window", "resize_current_window"}) {
    DispatcherHarness h;
    // Bodies that need arguments are refused by argument reading, which names the command.
    const Answer a = h.call(name, Json{{"title", "t"}});
    h.fake.settle();
    EXPECT_NE(a.error, std::string("Command ") + name + " not found");
  }
}

TEST(Dispatcher, ADroppedReplyStillAnswersOnce) {
  // A success adds 100 and a failure 1, so a total of 1 means exactly one failed answer, sent when
  // the unused reply goes out of scope.
  int answers = 0;
  { Reply reply([&](Answer a) { answers += a.ok ? 100 : 1; }); }
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace girandel::app
