/*
 * Drives program start-up against the fake platform: picking and loading a project file from the
 * arguments, installing the menu, restoring the main window, opening the splash and then answering
 * the main window's events. StartHarness gives a test its own configuration folder; start() hands
 * the set-up step to the fake loop and drains it, after which events raised on the fake shell
 * reach the handler installed by the app. Results are read from the fake shell's log, windows and
 * scripts and from the state file on disk. Stored sizes, registry values and injected failures
 * have to be in place before the set-up runs, since it reads them once.
 */
#include <sys/stat.h>

#include <filesystem>

#include "app/launch_file.h"
#include "app/machine_services.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/window_state.h"
#include "app_harness.h"
#include "fifo_guard.h"

namespace girandel::app {
namespace {

using platform::PhysicalSize;
using platform::WindowEvent;
using platform::WindowEventKind;
using testing::Harness;
using testing::TempDir;

TEST(LaunchFile, TheExtensionIsGirxInAnyCaseAfterTheLastDot) {
  // Only the part after the last dot counts, and something must stand before that dot: "..girx"
  // passes because its stem is a dot, while ".girx" has none.
  for (const char* yes : {"a.girx", "a.GIRX", "dir/b.Girx", "x.tar.girx", "..girx", "/p/é.girx"})
    EXPECT_TRUE(has_girx_extension(yes)) << yes;
  // A dot in a folder name does not count, and a trailing slash leaves no file name. The accented
  // í is not folded to i.
  for (const char* no : {".girx", "girx", "a.girx5", "a.gir", "a.girx/", "a.", "dir.girx/b",
                         "a.g\xC3\xADrx"})
    EXPECT_FALSE(has_girx_extension(no)) << no;
}

TEST(LaunchFile, TheFirstExistingGirxFileIsTakenAndNoLaterOne) {
  TempDir dir;
  for (const char* name : {"notes.txt", "plan.GIRX", "other.girx", "real.girx", "y.girx"})
    testing::write(dir.file(name), name);
  // Has the right extension but is a folder, so the search has to go on to the next argument.
  std::filesystem::create_directory(dir.path / "x.girx");
  // Not valid UTF-8. The search looks at name and existence only, so this file is still chosen;
  // the failure comes later, when it is read.
  testing::write(dir.file("bad.girx"), "\xFF\xFE{");
  testing::write(dir.file("good.girx"), "{}");
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> taken;
  };
  for (const Case& c : {
           Case{{dir.file("notes.txt"), dir.file("plan.GIRX"), dir.file("other.girx")},
                dir.file("plan.GIRX")},
           Case{{dir.file("missing.girx"), dir.file("real.girx")}, dir.file("real.girx")},
           Case{{dir.file("x.girx"), dir.file("y.girx")}, dir.file("y.girx")},
           Case{{dir.file("bad.girx"), dir.file("good.girx")}, dir.file("bad.girx")},
           Case{{}, std::nullopt},
       }) {
    EXPECT_EQ(find_launch_file_arg(c.args), c.taken);
  }
  // The unreadable candidate leaves nothing; good.girx is never tried.
  AppStates states;
  init_app_states(states, {dir.file("bad.girx"), dir.file("good.girx")}, platform::fake::FakeEnvironment{});
  // The arrow unwraps the result of taking the lock; has_value then asks about the pending file
  // itself.
  EXPECT_FALSE(states.launch_file.with_lock([](PendingLaunchOpenFile& s) { return s.file; })->has_value());
}

TEST(LaunchFile, ARelativeOrLinkedArgumentIsReadUnderItsCanonicalPath) {
  TempDir dir;
  testing::write(dir.file("a.girx"), "{\"version\":1}");
  std::filesystem::create_symlink(dir.file("a.girx"), dir.file("link.girx"));
  // Resolved through the file system because the temporary folder may itself lie behind a link.
  const auto canonical = std::filesystem::canonical(dir.path / "a.girx").string();
  const auto old_cwd = std::filesystem::current_path();
  // The working directory is shared by the whole process, so it is changed for one read and put
  // back before any check can leave the test or the folder is removed.
  std::filesystem::current_path(dir.path);
  const auto relative = read_launch_file("a.girx");
  std::filesystem::current_path(old_cwd);
  EXPECT_EQ(relative, (OpenedFile{canonical, "{\"version\":1}"}));
  EXPECT_EQ(read_launch_file(dir.file("link.girx")), (OpenedFile{canonical, "{\"version\":1}"}));
  EXPECT_EQ(read_launch_file(dir.file("gone.girx")), std::nullopt);
}

TEST(StartUp, StatesStartWithTheLaunchFileAndTheDesktopFolder) {
  TempDir dir;
  testing::write(dir.file("p.girx"), "{}");
  Harness h;
  h.fake.environment.desktop = "/home/u/Área de Trabalho";
  init_app_states(h.states, {dir.file("p.girx")}, h.fake.environment);
  EXPECT_EQ(h.states.dialog_dir.with_lock([](LastDialogDir& s) { return s.dir; }),
            "/home/u/Área de Trabalho");
  // Taking the file empties the slot: the first call gets the content, the second gets null.
  EXPECT_EQ(h.call("take_launch_open_file").value["content"], "{}");
  EXPECT_TRUE(h.call("take_launch_open_file").value.is_null());
}

// The program as started: states, menu forwarding, and the set-up step run by the loop.
struct StartHarness : Harness {
  TempDir config;
  // Filled by the callback given to start_app. It stays empty after a good start.
  std::vector<std::string> setup_failures;
  StartHarness() { fake.environment.config = config.path.string(); }
  std::string state_file() const {
    return config.file("com.morvenda.girandel/window-state.json");
  }
  // Has to run before start(), because the stored size is read during set-up. It makes the folder
  // too, which is absent in a new configuration folder.
  void store(const std::string& text) {
    std::filesystem::create_directories(config.path / "com.morvenda.girandel");
    testing::write(state_file(), text);
  }
  // start_app leaves the set-up step to the loop, so its effects show only after the drain.
  void start() {
    start_app(platform, states, {}, [this](const std::string& e) { setup_failures.push_back(e); });
    fake.loop.drain();
  }
  // The Resized event carries no size. The fake window is changed first, so that the handler finds
  // the new values when it looks. The main window has to exist already.
  void resize_to(uint32_t width, uint32_t height, bool maximized = false) {
    auto* main = fake.shell.window("main");
    main->physical_size = PhysicalSize{width, height};
    main->maximized = maximized;
    fake.shell.raise("main", WindowEvent{WindowEventKind::Resized});
  }
};

TEST(SetUp, TheMenuSpeaksTheInstallerLanguageWithTheStartStageList) {
  StartHarness h;
  h.fake.registry.values[{std::string(kInstallerKey), "Installer Language"}] =
      platform::RegistryNumber{1033};
  // Set before the start, because the menu is built from this list during set-up.
  h.states.menu.update([](NativeMenu& s) { s.stage_ids = {1, 2, 3}; });
  h.start();
  ASSERT_EQ(h.fake.shell.installed_menus.size(), 1u);
  const auto& menu = h.fake.shell.installed_menus[0];
  EXPECT_EQ(menu.menus[0].label, "&File");
  EXPECT_EQ(menu.menus[1].children[0].id, "tools.add_planet");
  EXPECT_TRUE(*h.states.menu.with_lock([](NativeMenu& s) { return s.english; }));
  EXPECT_TRUE(h.setup_failures.empty());

  // Menu items reach the main page.
  h.fake.shell.activate_menu("tools.add_planet.stage.2");
  // The chosen item travels as a quoted string inside a script that raises an event in the page.
  EXPECT_EQ(h.fake.shell.scripts.back().second,
            "window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: "
            "\"tools.add_planet.stage.2\" } }));");
}

TEST(SetUp, APoisonedMenuStateIsPassedOverButAFailedInstallStopsTheStart) {
  StartHarness h;
  testing::poison(h.states.menu);
  // Set-up is called directly, without the loop, so that its result can be checked. With the menu
  // state unreadable it still installs a menu, with the Portuguese labels.
  ASSERT_TRUE(setup_app(h.platform, h.states));
  EXPECT_EQ(h.fake.shell.installed_menus.back().menus[0].label, "&Arquivo");

  StartHarness failing;
  failing.fake.shell.fail("install_app_menu");
  failing.start();
  EXPECT_EQ(failing.setup_failures, std::vector<std::string>{"install_app_menu failed"});
  // The menu is installed before the splash is created, so a failed install leaves no splash
  // behind.
  EXPECT_FALSE(failing.fake.shell.window_exists("splash"));
}

TEST(SetUp, AStoredSizeOfAtLeast320By240IsRestoredAndTheWindowMaximized) {
  struct Case {
    std::string text;
    std::optional<PhysicalSize> restored;
  };
  // Accepts an object or a pair, ignores other keys and wants whole numbers, so 1024.0 is refused.
  // Sizes above 16384 are lowered to it. 4294967295 still fits in 32 bits and is lowered too;
  // 4294967296 does not fit and voids the stored size instead of wrapping to 0.
  for (const Case& c : {Case{R"({"height": 700, "width": 1000, "left": 5})", PhysicalSize{1000, 700}},
                        Case{"[1024, 768]", PhysicalSize{1024, 768}},
                        Case{R"({"width": 1024})", std::nullopt},
                        Case{R"({"width": 319, "height": 800})", std::nullopt},
                        Case{R"({"width": 1024.0, "height": 768})", std::nullopt},
                        // Held to a sane maximum, read without overflow.
                        Case{R"({"width": 100000, "height": 100000})", PhysicalSize{16384, 16384}},
                        Case{"[4294967295, 4294967295]", PhysicalSize{16384, 16384}},
                        Case{"[4294967296, 768]", std::nullopt},
                        Case{"", std::nullopt}}) {
    StartHarness h;
    // An empty text stands for no state file at all.
    if (!c.text.empty()) h.store(c.text);
    h.start();
    std::vector<std::string> main_ops;
    // The log mixes the operations of all windows; the suffix, with its leading space, picks those
    // on the main window.
    for (const auto& entry : h.fake.shell.log) {
      if (entry.ends_with(" main")) main_ops.push_back(entry);
    }
    std::vector<std::string> expected;
    if (c.restored) expected.push_back("set_inner_size main");
    // The order matters: the size comes before maximizing, and the event handler is set last, so
    // events from the first two steps cannot reach it.
    expected.insert(expected.end(), {"maximize main", "set_event_handler main"});
    EXPECT_EQ(main_ops, expected) << c.text;
    if (c.restored) {
      EXPECT_EQ(h.fake.shell.window("main")->physical_size, c.restored);
    }
    EXPECT_TRUE(h.fake.shell.window("main")->maximized);
    EXPECT_FALSE(h.fake.shell.window("main")->visible);
  }
}

TEST(SetUp, TheSplashOpensOnceWithItsOptions) {
  StartHarness h;
  h.start();
  const auto* splash = h.fake.shell.window("splash");
  ASSERT_NE(splash, nullptr);
  // Names only what should differ from the defaults. The whole definition is compared below, so a
  // changed default that the splash does not share also fails the test.
  platform::WindowDefinition expected;
  expected.label = "splash";
  expected.page = "splash.html";
  expected.title = "Girandel";
  expected.inner_size = {300, 300};
  expected.transparent = true;
  expected.decorations = false;
  expected.shadow = false;
  expected.resizable = false;
  expected.always_on_top = true;
  expected.skip_taskbar = true;
  expected.still_page = true;
  EXPECT_EQ(splash->definition, expected);
  EXPECT_FALSE(splash->has_own_menu);
  // A second set-up on the same state must find the existing splash; the log count below stays at
  // one.
  ASSERT_TRUE(setup_app(h.platform, h.states));
  EXPECT_EQ(std::count(h.fake.shell.log.begin(), h.fake.shell.log.end(), "create splash"), 1);

  StartHarness failing;
  failing.fake.shell.fail("create splash");
  EXPECT_EQ(setup_app(failing.platform, failing.states).error(), "create splash failed");
}

TEST(MainWindow, ACloseIsRefusedAndRaisedInThePageUntilQuitAllowsIt) {
  StartHarness h;
  h.start();
  // close() answers true even when the app refuses, so the window's survival is checked
  // separately. Each refused attempt sends its own event to the page.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(h.fake.shell.close("main"));
  EXPECT_TRUE(h.fake.shell.window_exists("main"));
  const std::pair<std::string, std::string> raised{
      "main", "window.dispatchEvent(new CustomEvent(\"girandel-app-close-requested\"));"};
  EXPECT_EQ(h.fake.shell.scripts, (std::vector<std::pair<std::string, std::string>>{raised, raised}));

  h.call("quit_app");
  EXPECT_TRUE(h.fake.shell.close("main"));
  EXPECT_FALSE(h.fake.shell.window_exists("main"));
  // Still two: the permitted close sent nothing to the page.
  EXPECT_EQ(h.fake.shell.scripts.size(), 2u);
}

TEST(MainWindow, ACloseWhileAnAuxiliaryWindowIsOpenBringsItForwardAndAsksNoOne) {
  StartHarness h;
  h.start();
  h.fake.shell.add_window("preferences", {});
  h.fake.shell.window("preferences")->minimized = true;
  // Drops the entries from the start, so that the log comparison below holds the reaction to the
  // close alone.
  h.fake.shell.log.clear();
  EXPECT_EQ(h.fake.shell.raise("main", WindowEvent{WindowEventKind::CloseRequested}),
            platform::CloseDecision::Prevent);
  EXPECT_TRUE(h.fake.shell.window_exists("main"));
  EXPECT_TRUE(h.fake.shell.scripts.empty());
  EXPECT_EQ(h.fake.shell.log, (std::vector<std::string>{"show preferences", "unminimize preferences",
                                                         "focus preferences"}));
  // Once it is gone the page decides again; after quit_app the close goes through whatever is open.
  EXPECT_TRUE(h.fake.shell.close("preferences"));
  EXPECT_EQ(h.fake.shell.raise("main", WindowEvent{WindowEventKind::CloseRequested}),
            platform::CloseDecision::Prevent);
  EXPECT_EQ(h.fake.shell.scripts.size(), 1u);
  h.fake.shell.add_window("about", {});
  h.call("quit_app");
  // The open window no longer holds the close back, since quit_app has given permission.
  EXPECT_EQ(h.fake.shell.raise("main", WindowEvent{WindowEventKind::CloseRequested}),
            platform::CloseDecision::Proceed);
}

TEST(MainWindow, APoisonedCloseStateRefusesTheClose) {
  StartHarness h;
  h.start();
  testing::poison(h.states.app_close);
  // If the permission cannot be read, it counts as not given, and the page is still asked.
  EXPECT_EQ(h.fake.shell.raise("main", WindowEvent{WindowEventKind::CloseRequested}),
            platform::CloseDecision::Prevent);
  EXPECT_EQ(h.fake.shell.scripts.size(), 1u);
}

TEST(MainWindow, AQualifyingNewSizeIsWrittenOnce) {
  StartHarness h;
  h.start();
  h.resize_to(800, 600);
  EXPECT_EQ(testing::slurp(h.state_file()), "{\n  \"width\": 800,\n  \"height\": 600\n}");
  // Removing the file makes a rewrite visible. The next three resizes must leave it absent: the
  // size already saved, a width of 300 below the minimum of 320, and a maximized window.
  std::filesystem::remove(h.state_file());
  h.resize_to(800, 600);
  h.resize_to(300, 600);
  h.resize_to(1200, 900, /*maximized=*/true);
  EXPECT_FALSE(std::filesystem::exists(h.state_file()));
  h.resize_to(1024, 700);
  EXPECT_EQ(*read_stored_window_size(testing::slurp(h.state_file())), (StoredWindowSize{1024, 700}));
}

TEST(MainWindow, TheRestoredSizeCountsAsSavedAndABelowMinimumOneDoesNot) {
  StartHarness h;
  h.store("[1000, 700]");
  h.start();
  h.resize_to(1000, 700);
  // A rewrite would give the object form, so the unchanged pair proves that nothing was written.
  EXPECT_EQ(testing::slurp(h.state_file()), "[1000, 700]");

  StartHarness small;
  small.store(R"({"width": 319, "height": 800})");
  small.start();
  // 319 was below the minimum and was not restored, so the first good size counts as new and is
  // saved.
  small.resize_to(640, 480);
  EXPECT_EQ(testing::slurp(small.state_file()), "{\n  \"width\": 640,\n  \"height\": 480\n}");
}

TEST(MainWindow, AFailedWriteIsTriedAgainAtTheNextResize) {
  StartHarness h;
  // A file where the folder should be makes the write fail.
  testing::write(h.config.file("com.morvenda.girandel"), "");
  h.start();
  h.resize_to(800, 600);
  std::filesystem::remove(h.config.path / "com.morvenda.girandel");
  // The same size again: a failed write must not be remembered as saved, or this resize would be
  // skipped.
  h.resize_to(800, 600);
  EXPECT_EQ(testing::slurp(h.state_file()), "{\n  \"width\": 800,\n  \"height\": 600\n}");
}

TEST(MainWindow, WithoutAConfigurationFolderNothingIsEverWritten) {
  StartHarness h;
  h.fake.environment.config.reset();
  h.start();
  h.resize_to(800, 600);
  h.resize_to(900, 600);
  EXPECT_TRUE(std::filesystem::is_empty(h.config.path));
  // Without a folder to write to, saving reports success and does nothing.
  EXPECT_TRUE(save_window_size(h.fake.environment, 1, 1));
}

TEST(MainWindow, AuxiliaryWindowsFollowItsMinimizeRestoreAndFocus) {
  StartHarness h;
  h.start();
  h.fake.shell.add_window("about", {});
  // The event only says that the state changed; the handler reads the flag from the window, so the
  // flag is set first.
  h.fake.shell.window("main")->minimized = true;
  h.fake.shell.raise("main", WindowEvent{WindowEventKind::StateChanged});
  EXPECT_TRUE(h.fake.shell.window("about")->minimized);

  h.fake.shell.window("main")->minimized = false;
  h.fake.shell.raise("main", WindowEvent{WindowEventKind::StateChanged});
  EXPECT_FALSE(h.fake.shell.window("about")->minimized);
  EXPECT_TRUE(h.fake.shell.window("about")->visible);

  h.fake.shell.log.clear();
  // Losing the focus touches no other window; gaining it brings the auxiliary ones forward, in the
  // logged order.
  h.fake.shell.raise("main", WindowEvent{WindowEventKind::Focused, /*focused=*/false});
  EXPECT_TRUE(h.fake.shell.log.empty());
  h.fake.shell.raise("main", WindowEvent{WindowEventKind::Focused, /*focused=*/true});
  EXPECT_EQ(h.fake.shell.log,
            (std::vector<std::string>{"show about", "unminimize about", "focus about"}));
}

TEST(SetUp, AFifoOrAnOversizedWindowStateIsPassedOverWithoutWaiting) {
  for (const bool fifo : {true, false}) {
    StartHarness h;
    std::filesystem::create_directories(h.config.path / "com.morvenda.girandel");
    if (fifo) {
      ASSERT_EQ(::mkfifo(h.state_file().c_str(), 0644), 0);
    } else {
      // Leading white space is legal JSON, so only the size of the file can keep this valid pair
      // from being restored.
      testing::write(h.state_file(), std::string(64 * 1024, ' ') + "[1000, 700]");
    }
    testing::FifoGuard guard({h.state_file()});
    h.start();
    EXPECT_FALSE(guard.released()) << "the start waited on the FIFO";
    EXPECT_EQ(std::count(h.fake.shell.log.begin(), h.fake.shell.log.end(), "set_inner_size main"), 0);
    EXPECT_TRUE(h.fake.shell.window_exists("splash"));
  }
}

TEST(LaunchFile, AFileOverTheProjectLimitIsNotHeld) {
  TempDir dir;
  testing::write(dir.file("big.girx"), "{}");
  // resize_file pads with zero bytes, which are valid UTF-8, so the size alone decides. The limit
  // is inclusive: exactly the maximum is read, one byte more is not.
  std::filesystem::resize_file(dir.file("big.girx"), kMaxProjectFileBytes + 1);
  testing::write(dir.file("limit.girx"), "{}");
  std::filesystem::resize_file(dir.file("limit.girx"), kMaxProjectFileBytes);
  EXPECT_EQ(read_launch_file(dir.file("big.girx")), std::nullopt);
  const auto at_limit = read_launch_file(dir.file("limit.girx"));
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->content.size(), kMaxProjectFileBytes);
}

}  // namespace
}  // namespace girandel::app
