#include "app/machine_services.h"

#include <filesystem>

#include "app/text.h"
#include "app/unsaved_changes.h"
#include "app_harness.h"

namespace girandel::app {
namespace {

using platform::RegistryNumber;
using platform::RegistryOther;
using platform::RegistryText;
using platform::RegistryTextList;
using platform::RegistryValue;
using testing::Harness;

TEST(InstallerLanguage, RecognisedCodesFromEveryKindOfValue) {
  struct Case {
    std::optional<RegistryValue> value;
    std::optional<std::string> lang;
  };
  for (const Case& c : {
           Case{RegistryText{"1046"}, "pt"},
           Case{RegistryNumber{1033}, "en"},
           Case{RegistryNumber{1046}, "pt"},
           Case{RegistryText{" pt-BR "}, "pt"},
           Case{RegistryText{"PortugueseBR"}, "pt"},
           Case{RegistryText{"Portuguese (Brazilian)"}, "pt"},
           Case{RegistryText{"EN_us"}, "en"},
           Case{RegistryText{"English (United States)"}, std::nullopt},
           Case{RegistryNumber{3082}, std::nullopt},
           Case{RegistryTextList{{"en"}}, "en"},
           Case{RegistryTextList{{"en", "pt"}}, std::nullopt},
           Case{RegistryOther{"qword"}, std::nullopt},
           Case{RegistryText{""}, std::nullopt},
           Case{std::nullopt, std::nullopt},
       }) {
    Harness h;
    if (c.value) h.fake.registry.values[{std::string(kInstallerKey), "Installer Language"}] = *c.value;
    EXPECT_EQ(read_installer_language(h.fake.registry), c.lang);
    const Answer a = h.call("get_installer_selected_language");
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.value, c.lang ? Json(*c.lang) : Json(nullptr));
  }
}

struct GuideHarness : Harness {
  testing::TempDir dir;
  GuideHarness() {
    std::filesystem::create_directories(dir.path / "bin/docs");
    std::filesystem::create_directories(dir.path / "share/docs");
    fake.environment.executable = dir.file("bin/girandel");
    fake.environment.resources = dir.file("share");
  }
  void place(const std::string& where, const std::string& name) {
    testing::write(dir.file(where + "/docs/" + name), "%PDF");
  }
};

TEST(UserGuide, TheGuideOfTheLanguageBesideTheProgramWinsOverTheResourceFolder) {
  GuideHarness h;
  h.place("bin", "Girandel User's Guide.pdf");
  h.place("share", "Girandel User's Guide.pdf");
  h.place("share", "Girandel Guia do usuário.pdf");
  EXPECT_EQ(h.call("open_user_guide", Json{{"lang", "EN"}}).value, true);
  EXPECT_EQ(h.call("open_user_guide", Json{{"lang", "de"}}).value, true);
  EXPECT_EQ(h.fake.launcher.files,
            (std::vector<std::string>{h.dir.file("bin/docs/Girandel User's Guide.pdf"),
                                      h.dir.file("share/docs/Girandel Guia do usuário.pdf")}));
}

TEST(UserGuide, AMissingGuideOrAFailedViewerAnswersItsText) {
  GuideHarness h;
  // A folder of the guide's name is not the guide.
  std::filesystem::create_directories(h.dir.path / "bin/docs/Girandel User's Guide.pdf");
  EXPECT_EQ(h.call("open_user_guide", Json{{"lang", "en"}}).error,
            "User guide file not found: docs/Girandel User's Guide.pdf (looked for " +
                h.dir.file("bin/docs/Girandel User's Guide.pdf") + " and " +
                h.dir.file("share/docs/Girandel User's Guide.pdf") + ")");
  EXPECT_EQ(h.call("open_user_guide", Json{{"lang", "pt"}}).error,
            "User guide file not found: docs/Girandel Guia do usuário.pdf (looked for " +
                h.dir.file("bin/docs/Girandel Guia do usuário.pdf") + " and " +
                h.dir.file("share/docs/Girandel Guia do usuário.pdf") + ")");
  h.place("share", "Girandel Guia do usuário.pdf");
  h.fake.launcher.failure = "No application is registered as handling this file";
  EXPECT_EQ(h.call("open_user_guide", Json{{"lang", "pt"}}).error,
            "No application is registered as handling this file");
  EXPECT_TRUE(h.fake.launcher.uris.empty());
}

TEST(ExternalUrl, OnlyHttpAndHttpsReachTheLauncherTrimmedAndUnchanged) {
  struct Case {
    std::string url;
    std::string error;  // empty: opened
  };
  const std::string scheme_error = "Only http:// and https:// URLs are supported.";
  for (const Case& c : {
           Case{"  https://example.org/download?a=1&b=$(rm -rf ~)  ", ""},
           Case{"\xC2\xA0http://example.org\t", ""},
           Case{"ftp://example.org", scheme_error},
           Case{"mailto:a@example.org", scheme_error},
           Case{"HTTPS://example.org", scheme_error},
           Case{"file:///etc/passwd", scheme_error},
           Case{"javascript:alert(1)", scheme_error},
           Case{"http:/", scheme_error},
           Case{"", "URL is empty."},
           Case{" \t\n", "URL is empty."},
       }) {
    Harness h;
    const Answer a = h.call("open_external_url", Json{{"url", c.url}});
    if (c.error.empty()) {
      EXPECT_EQ(a.value, true) << c.url;
      ASSERT_EQ(h.fake.launcher.uris.size(), 1u);
      EXPECT_EQ(h.fake.launcher.uris[0], std::string(trim_white_space(c.url)));
    } else {
      EXPECT_EQ(a.error, c.error) << c.url;
      EXPECT_TRUE(h.fake.launcher.uris.empty());
    }
  }
  Harness h;
  h.fake.launcher.failure = "No such file or directory (os error 2)";
  EXPECT_EQ(h.call("open_external_url", Json{{"url", "https://x.org"}}).error,
            "No such file or directory (os error 2)");
}

TEST(ExternalUrl, OnlyAWellFormedWebAddressWithAHostAndNoControlCharacterIsOpened) {
  const std::string malformed(kMalformedUrlError);
  const std::string scheme_error = "Only http:// and https:// URLs are supported.";
  struct Case {
    std::string url;
    std::string error;  // empty: opened as it stands
  };
  using namespace std::string_literals;
  for (const Case& c : {
           Case{"https://example.org", ""},
           Case{"https://lab.velmira.example:8443/girandel/a%20b?x=1&y=2#top", ""},
           Case{"http://127.0.0.1:4173/", ""},
           Case{"http://[::1]:8080/x", ""},
           Case{"https://ex\xC3\xA4mple.org/caf\xC3\xA9", ""},
           // What the text checked and the text launched could disagree on.
           Case{"https://example.org/a\nb", malformed},
           Case{"https://example.org/\r\nLocation: x", malformed},
           Case{"https://exa\tmple.org", malformed},
           Case{"https://example.org/a"s + '\0' + "b", malformed},
           Case{"https://example.org"s + '\0', malformed},
           Case{"https://example.org/\x7F", malformed},
           Case{"https://example.org/\x1B[0m", malformed},
           // No host, or another one hiding in the text.
           Case{"https://", malformed},
           Case{"http:///etc/passwd", malformed},
           Case{"https://:443/x", malformed},
           Case{"https://?x", malformed},
           Case{"https://user@evil.example/", malformed},
           Case{"https://example.org:pass@evil.example/", malformed},
           Case{"https://example.org\\@evil.example/", malformed},
           Case{"https://exa mple.org/", malformed},
           Case{"https://example.org:99999999/", malformed},
           Case{"https://[::1/", malformed},
           Case{"https://[evil]/", malformed},
           // Other schemes, as before.
           Case{"file:///etc/passwd", scheme_error},
           Case{"javascript:alert(1)//https://x.org", scheme_error},
           Case{"data:text/html,https://x.org", scheme_error},
           Case{"Https://example.org", scheme_error},
       }) {
    Harness h;
    const Answer a = h.call("open_external_url", Json{{"url", c.url}});
    if (c.error.empty()) {
      EXPECT_EQ(a.value, true) << c.url;
      EXPECT_EQ(h.fake.launcher.uris, std::vector<std::string>{c.url}) << c.url;
    } else {
      EXPECT_EQ(a.error, c.error) << c.url;
      EXPECT_TRUE(h.fake.launcher.uris.empty()) << c.url;
    }
    // A link the user followed takes the same check.
    platform::fake::FakeLauncher launcher;
    EXPECT_EQ(open_followed_link(launcher, c.url).ok(), c.error.empty()) << c.url;
  }
}

TEST(FollowedLink, OneMailAddressOrAWebLinkReachesTheLauncherAndNothingElse) {
  struct Case {
    std::string uri;
    bool opened;
  };
  for (const Case& c : {
           Case{"mailto:girandel@velmira.example", true},
           Case{"mailto:ana.lima+aulas@lab-3.example.org", true},
           Case{"https://lab.velmira.example/girandel", true},
           Case{"http://example.org/a?b=1", true},
           // Headers, more addresses and escapes could hand the mail program a file to attach.
           Case{"mailto:a@example.org?attach=/etc/passwd", false},
           Case{"mailto:a@example.org?subject=x&body=y", false},
           Case{"mailto:a@example.org,b@example.org", false},
           Case{"mailto:a%40b@example.org", false},
           Case{"mailto:?to=a@example.org", false},
           Case{"mailto:a@b@example.org", false},
           Case{"mailto:a b@example.org", false},
           Case{"mailto:.a@example.org", false},
           Case{"mailto:a@-example.org", false},
           Case{"mailto:a@example..org", false},
           Case{"mailto:a@", false},
           Case{"mailto:@example.org", false},
           Case{"mailto:", false},
           Case{"MAILTO:a@example.org", false},
           Case{"mailto:" + std::string(250, 'a') + "@example.org", false},
           Case{"file:///etc/passwd", false},
           Case{"javascript:alert(1)", false},
           Case{"girandel://localhost/index.html", false},
           Case{"", false},
       }) {
    platform::fake::FakeLauncher launcher;
    const Status status = open_followed_link(launcher, c.uri);
    EXPECT_EQ(status.ok(), c.opened) << c.uri;
    EXPECT_EQ(launcher.uris,
              c.opened ? std::vector<std::string>{c.uri} : std::vector<std::string>{})
        << c.uri;
  }
  // No mail program: the launcher's text comes back, nothing is thrown.
  platform::fake::FakeLauncher launcher;
  launcher.failure =
      "Failed to find default application for content type 'x-scheme-handler/mailto'";
  const Status status = open_followed_link(launcher, "mailto:girandel@velmira.example");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), *launcher.failure);
}

TEST(UnsavedChanges, TheQuestionInEitherLanguageWithTheNameAsReceived) {
  struct Case {
    std::string name;
    std::string lang;
    std::string content;
  };
  for (const Case& c : {Case{"plan.girx", "EN", "Do you want to save changes to plan.girx?"},
                        Case{"", "en", "Do you want to save changes to ?"},
                        Case{" Sem Título ", "pt", "Deseja salvar as alterações em  Sem Título ?"},
                        Case{"a", "en-US", "Deseja salvar as alterações em a?"},
                        Case{"a", "english", "Deseja salvar as alterações em a?"},
                        Case{"a", "", "Deseja salvar as alterações em a?"}}) {
    Harness h;
    h.fake.task_dialog.answer = platform::TaskButton::Yes;
    EXPECT_EQ(h.call("show_unsaved_changes_dialog", Json{{"projectName", c.name}, {"lang", c.lang}})
                  .value,
              "save");
    ASSERT_EQ(h.fake.task_dialog.shown.size(), 1u);
    const auto& shown = h.fake.task_dialog.shown[0];
    EXPECT_EQ(shown.content, c.content);
    EXPECT_EQ(shown.title, "Girandel");
    EXPECT_EQ(shown.owner_label, "main");
    EXPECT_EQ(shown.default_button, platform::TaskButton::Yes);
    EXPECT_TRUE(shown.yes && shown.no && shown.cancel && shown.allow_cancellation);
  }
}

TEST(UnsavedChanges, EachButtonHasItsAnswerAndADialogThatCannotShowCancels) {
  Harness h;
  const Json args{{"projectName", "p"}, {"lang", "pt"}};
  h.fake.task_dialog.answer = platform::TaskButton::No;
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", args).value, "dont_save");
  h.fake.task_dialog.answer = platform::TaskButton::Cancel;
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", args).value, "cancel");
  h.fake.task_dialog.failure = "cannot show";
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", args).value, "cancel");
  // Without a main window the dialog still shows, unowned.
  h.fake.task_dialog.failure.reset();
  h.fake.task_dialog.answer = platform::TaskButton::Yes;
  h.fake.shell.add_window("about", {});
  h.fake.shell.destroy("main");
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", args,
                   {"about", "girandel://localhost/index.html"})
                .value,
            "save");
  EXPECT_EQ(h.fake.task_dialog.shown.back().owner_label, std::nullopt);
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", Json{{"projectName", "p"}},
                   {"about", "girandel://localhost/index.html"})
                .error,
            "invalid args `lang` for command `show_unsaved_changes_dialog`: command "
            "show_unsaved_changes_dialog missing required key lang");
}

}  // namespace
}  // namespace girandel::app
