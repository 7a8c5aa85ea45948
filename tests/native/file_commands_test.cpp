/*
 * Runs the file commands through the dispatcher, with real files in a temporary folder and
 * scripted answers in place of dialogs. Three tests of helpers check name cleaning, filters and
 * parent folders directly; the others call commands and look at the answer, the files on disk or
 * the request the dialog received. Many of them turn on the remembered folder: a successful save
 * or open through a dialog sets where the next dialog starts, so a test often makes one more call
 * just to read its start folder. With no answer queued, that extra dialog counts as cancelled.
 */
#include "app/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "app_harness.h"
#include "fifo_guard.h"

namespace girandel::app {
namespace {

using testing::Harness;
using testing::TempDir;
using platform::FileFilter;

// The desktop is set to a fixed path that need not exist, so a dialog starting there shows that no
// folder is remembered, while one starting in `dir` shows that one is.
struct FileHarness : Harness {
  TempDir dir;
  FileHarness() { fake.environment.desktop = "/home/u/Desktop"; }
  // One queued path answers one dialog. Tests that want a cancel simply queue nothing.
  void choose_save(const std::string& path) { fake.dialogs.save_answers.push_back(path); }
  void choose_open(const std::string& path) { fake.dialogs.open_answers.push_back(path); }
  // Call it only after a save dialog has been requested, since there is no last element before
  // that.
  const platform::FileDialogRequest& last_save() { return fake.dialogs.save_requests.back(); }
  // A call whose member `key` the page sent as bytes apart from the rest of its arguments.
  Answer call_bytes(const std::string& name, std::string_view rest, const std::string& key,
                    std::vector<uint8_t> bytes) {
    int answers = 0;
    Answer got;
    // The bytes are moved into the call and `rest` holds the other arguments as JSON text. The
    // fake is settled before the answers are counted, so an answer that arrives during settling
    // still counts.
    dispatcher.dispatch(testing::kMainPage, name, rest, key, std::move(bytes),
                        Reply([&](Answer a) {
                          ++answers;
                          got = std::move(a);
                        }));
    fake.settle();
    EXPECT_EQ(answers, 1) << name;
    return got;
  }
};

TEST(FileNames, ForbiddenCharactersAreReplacedAndBlankNamesTakeTheDefault) {
  struct Case {
    std::string name;
    std::string fallback;
    std::string proposed;
  };
  const std::string project(kDefaultProjectName);
  const std::string binary(kDefaultBinaryName);
  // Each forbidden character becomes one underscore, so the six in the second case give six. The
  // bytes E3 80 80 are the ideographic space U+3000, which counts as blank like a tab. Blanks
  // around a real name stay, as in `  x  `. The literal with \x01 is split because the b after it
  // would otherwise be read as a further hex digit.
  for (const Case& c : {Case{"a/b:c?.girx", project, "a_b_c_.girx"},
                        Case{"\"*<>\\|.zip", binary, "______.zip"},
                        Case{"   ", project, "Sem título.girx"},
                        Case{"\t\xE3\x80\x80\n", project, "Sem título.girx"},
                        Case{"  x  ", project, "  x  "},
                        Case{"", binary, "arquivo.bin"},
                        Case{"a\x01" "b.bin", binary, "a\x01" "b.bin"},
                        Case{"/", binary, "_"}}) {
    EXPECT_EQ(file_name_or_default(c.name, c.fallback), c.proposed) << c.name;
  }
}

TEST(FileFilters, OneFilterOnlyWithABlanklessNameAndSomeExtensionLeft) {
  using List = std::optional<std::vector<std::string>>;
  struct Case {
    std::optional<std::string> name;
    List extensions;
    std::vector<FileFilter> filters;
  };
  // An extension is trimmed first and then loses its leading dots: ` .zip ` becomes `zip`, while
  // `. stl` becomes ` stl` because the blank behind the dot is not trimmed again. Entries left
  // empty, such as `..`, are dropped, and repeated ones stay. If nothing remains, as with ` . `
  // and `.`, there is no filter at all. The filter's name is tested for blankness but kept with
  // its spaces.
  for (const Case& c : {
           Case{"Arquivo ZIP", List{{" .zip ", "..", ""}}, {FileFilter{"Arquivo ZIP", {"zip"}}}},
           Case{" STL ", List{{". stl", "..obj", "stl"}}, {FileFilter{" STL ", {" stl", "obj", "stl"}}}},
           Case{"  ", List{{"zip"}}, {}},
           Case{"ZIP", std::nullopt, {}},
           Case{std::nullopt, List{{"zip"}}, {}},
           Case{"ZIP", List{{" . ", "."}}, {}},
       }) {
    EXPECT_EQ(binary_dialog_filters(c.name, c.extensions), c.filters);
  }
}

TEST(FileNames, TheParentFolderOfAPath) {
  EXPECT_EQ(parent_folder("/home/u/a.girx"), "/home/u");
  EXPECT_EQ(parent_folder("rel/dir//a.girx"), "rel/dir");
  EXPECT_EQ(parent_folder("/a.girx"), "/");
  // A bare name has a parent, the empty path, while the root has none; callers can tell the two
  // apart by the empty string and nullopt.
  EXPECT_EQ(parent_folder("a.girx"), "");
  EXPECT_EQ(parent_folder("/"), std::nullopt);
}

TEST(SaveTextFileDialog, WritesTheTextToTheChosenPathAndRemembersItsFolder) {
  FileHarness h;
  const std::string path = h.dir.file("plan.girx");
  h.choose_save(path);
  const Answer a = h.call("save_text_file_dialog",
                          Json{{"fileName", "a/b.girx"}, {"content", "{\r\n\"x\":\"é\"}"}});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value, path);
  // The \r\n and the two-byte é must reach the disk as they were sent, with no newline or encoding
  // conversion.
  EXPECT_EQ(testing::slurp(path), "{\r\n\"x\":\"é\"}");
  EXPECT_EQ(h.last_save(), (platform::FileDialogRequest{
                               "/home/u/Desktop", "a_b.girx",
                               {FileFilter{"Arquivo do Girandel", {"girx"}}}, "main"}));

  // The next dialog starts where the last save went; a cancel answers null and keeps it.
  const Answer cancelled =
      h.call("save_text_file_dialog", Json{{"fileName", ""}, {"content", "x"}});
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
  EXPECT_EQ(h.last_save().start_dir, h.dir.path.string());
  EXPECT_EQ(h.last_save().proposed_name, "Sem título.girx");
}

TEST(SaveTextFileDialog, AFailedWriteAnswersTheSystemTextAndRemembersNothing) {
  FileHarness h;
  // The folder `missing` is never created, so the write fails with the system's error 2.
  h.choose_save(h.dir.file("missing/plan.girx"));
  const Answer a = h.call("save_text_file_dialog", Json{{"fileName", "p"}, {"content", "x"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "No such file or directory (os error 2)");
  // Nothing is queued, so this dialog is cancelled; it is opened only to read its start folder,
  // which is still the desktop.
  h.call("save_text_file_dialog", Json{{"fileName", "p"}, {"content", "x"}});
  EXPECT_EQ(h.last_save().start_dir, "/home/u/Desktop");
}

TEST(SaveTextFileToPath, ReplacesTheFileWholeKeepingItsPermissions) {
  FileHarness h;
  const std::string path = h.dir.file("kept.girx");
  // The old text is longer than the new one, so overwriting it in place without truncating would
  // leave its tail behind and fail the comparison with `new`.
  testing::write(path, "an older and longer project text");
  ::chmod(path.c_str(), 0600);
  const Answer a = h.call("save_text_file_to_path", Json{{"path", path}, {"content", "new"}});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value, true);
  EXPECT_EQ(testing::slurp(path), "new");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Counting the folder's entries shows that no helper file from the save is left beside the
  // target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir.path),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SaveTextFileToPath, AMissingFolderFailsAndTheRememberedFolderStays) {
  FileHarness h;
  h.choose_save(h.dir.file("first.girx"));
  ASSERT_TRUE(h.call("save_text_file_dialog", Json{{"fileName", "p"}, {"content", "x"}}).ok);
  const Answer a = h.call("save_text_file_to_path",
                          Json{{"path", h.dir.file("nope/x.girx")}, {"content", "x"}});
  EXPECT_EQ(a.error, "No such file or directory (os error 2)");
  // The open dialog serves as the probe here: it starts from the same remembered folder as the
  // save dialogs, which is still the one from the first save.
  h.call("open_text_file_dialog");
  EXPECT_EQ(h.fake.dialogs.open_requests.back().start_dir, h.dir.path.string());
}

TEST(SaveTextFileToPath, ABareNameWritesIntoTheWorkingFolderAndRemembersNothing) {
  FileHarness h;
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(h.dir.path);
  const Answer a = h.call("save_text_file_to_path", Json{{"path", "bare.girx"}, {"content", "b"}});
  // The working folder belongs to the whole process, and a failed ASSERT leaves the test at once,
  // so it is put back before the first check.
  std::filesystem::current_path(old_cwd);
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(testing::slurp(h.dir.file("bare.girx")), "b");
  h.call("open_text_file_dialog");
  // The parent of `bare.girx` is the empty path, which must not be stored as a folder to start
  // from.
  EXPECT_EQ(h.fake.dialogs.open_requests.back().start_dir, "/home/u/Desktop");
}

TEST(BinaryFiles, TheDialogSaveWritesEveryByteAndACancelAnswersFalse) {
  FileHarness h;
  const std::string path = h.dir.file("model.zip");
  h.choose_save(path);
  // A zero at each end, a 255 and both newline characters would expose C-string handling or
  // newline conversion on the way to the disk.
  const Json bytes = Json::array({0, 255, 10, 13, 0});
  Answer a = h.call("save_binary_file_dialog",
                    Json{{"fileName", ""}, {"bytes", bytes}, {"filterName", "Arquivo ZIP"},
                         {"filterExtensions", {".zip"}}});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value, true);
  // The length 5 is given because the literal holds zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(testing::slurp(path), std::string("\x00\xFF\n\r\x00", 5));
  EXPECT_EQ(h.last_save().proposed_name, "arquivo.bin");
  const std::vector<FileFilter> zip{{"Arquivo ZIP", {"zip"}}};
  EXPECT_EQ(h.last_save().filters, zip);

  a = h.call("save_binary_file_dialog",
             Json{{"fileName", "x.zip"}, {"bytes", bytes}, {"filterName", nullptr}});
  // A cancel answers false here, where the text dialog answers null. A null filter name with no
  // extensions gives no filter.
  EXPECT_EQ(a.value, false);
  EXPECT_TRUE(h.last_save().filters.empty());
  EXPECT_EQ(h.last_save().start_dir, h.dir.path.string());
}

TEST(BinaryFiles, APickedPathIsRememberedBeforeAnythingIsWritten) {
  FileHarness h;
  // The folder `sub` does not exist and nothing creates it: picking stores the parent of the
  // chosen path without needing it on disk.
  const std::string path = h.dir.file("sub/video.webm");
  Answer a = h.call("pick_binary_file_save_path_dialog", Json{{"fileName", "v.webm"}});
  EXPECT_TRUE(a.value.is_null());
  EXPECT_EQ(h.last_save().start_dir, "/home/u/Desktop");

  h.choose_save(path);
  a = h.call("pick_binary_file_save_path_dialog",
             Json{{"fileName", "v.webm"}, {"filterName", "WebM"}, {"filterExtensions", {"webm"}}});
  EXPECT_EQ(a.value, path);
  EXPECT_FALSE(std::filesystem::exists(path));
  h.call("pick_binary_file_save_path_dialog", Json{{"fileName", "v.webm"}});
  EXPECT_EQ(h.last_save().start_dir, h.dir.file("sub"));
}

TEST(BinaryFiles, SavingToAPathWritesTheBytesAndRefusesNonBytes) {
  FileHarness h;
  const std::string path = h.dir.file("a.bin");
  EXPECT_EQ(h.call("save_binary_file_to_path", Json{{"path", path}, {"bytes", {1, 2, 3}}}).value,
            true);
  EXPECT_EQ(testing::slurp(path), "\x01\x02\x03");
  const Answer a =
      h.call("save_binary_file_to_path", Json{{"path", path}, {"bytes", {1, 256}}});
  EXPECT_EQ(a.error,
            "invalid args `bytes` for command `save_binary_file_to_path`: invalid value: integer "
            "`256`, expected u8");
  // The list 1, 256 is refused as a whole while the arguments are read, so the three bytes saved
  // before are untouched, not even replaced by the valid 1.
  EXPECT_EQ(testing::slurp(path), "\x01\x02\x03");
}

TEST(BinaryFiles, BytesSentApartFromTheArgumentsAreWrittenByteForByte) {
  FileHarness h;
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(17);
  // The sizes run from an empty file, which must still save with success, up to 3 << 20, which is
  // 3145728 bytes or 3 MiB.
  for (size_t size : {size_t{0}, size_t{1}, size_t{255}, size_t{3} << 20}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    const std::string path = h.dir.file("bytes-" + std::to_string(size) + ".bin");
    const std::string rest = Json{{"path", path}}.dump();
    const Answer a = h.call_bytes("save_binary_file_to_path", rest, "bytes", bytes);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.value, true);
    EXPECT_EQ(testing::slurp(path), std::string(bytes.begin(), bytes.end())) << size;
  }
}

TEST(BinaryFiles, BytesSentApartAreReadAsTheirListWouldBe) {
  FileHarness h;
  const std::string path = h.dir.file("t.txt");
  struct Case {
    std::string name;
    std::string rest;
    std::string key;
    std::string error;
  };
  // Dumping the path as JSON adds the quotes and escapes it needs to be pasted into the argument
  // text of the cases.
  const std::string p = Json(path).dump();
  for (const Case& c : {
           // As a list of numbers sent where a text belongs.
           Case{"save_text_file_to_path", "{\"path\":" + p + "}", "content",
                "invalid args `content` for command `save_text_file_to_path`: invalid type: "
                "sequence, expected a string"},
           // The rest of the arguments is read as it stands, the bytes' member included.
           Case{"save_binary_file_to_path", "[1]", "bytes",
                "invalid args for command `save_binary_file_to_path`: the arguments must be a "
                "JSON object, not array"},
           Case{"save_binary_file_to_path", "{\"bytes\":[1]}", "other",
                "invalid args `path` for command `save_binary_file_to_path`: command "
                "save_binary_file_to_path missing required key path"},
       }) {
    // The bytes 104 and 105 spell `hi` in ASCII, yet the text command refuses them as a sequence:
    // bytes sent apart are not turned into a string.
    const Answer a = h.call_bytes(c.name, c.rest, c.key, {104, 105});
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.error, c.error) << c.rest;
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(OpenTextFileDialog, AnswersPathAndContentWithTheThreeFiltersInOrder) {
  FileHarness h;
  const std::string path = h.dir.file("p.girx");
  // EF BB BF is the UTF-8 byte order mark. It is valid text and has to come back as part of the
  // content, not be stripped.
  testing::write(path, "\xEF\xBB\xBF{\"version\":1}");
  h.choose_open(path);
  const Answer a = h.call("open_text_file_dialog");
  ASSERT_TRUE(a.ok) << a.error;
  const Json expected{{"path", path}, {"content", "\xEF\xBB\xBF{\"version\":1}"}};
  // Comparing the dumped text also fixes the order of the members, path before content.
  EXPECT_EQ(a.value.dump(), expected.dump());
  const auto& request = h.fake.dialogs.open_requests.back();
  const std::vector<FileFilter> filters{
      {"Girandel", {"girx"}}, {"JSON", {"json"}}, {"Text", {"txt"}}};
  EXPECT_EQ(request.filters, filters);
  EXPECT_EQ(request.owner_label, "main");
  EXPECT_TRUE(h.call("open_text_file_dialog").value.is_null());
  EXPECT_EQ(h.fake.dialogs.open_requests.back().start_dir, h.dir.path.string());
}

TEST(OpenTextFileDialog, TextThatIsNotUtf8IsRefusedAndItsFolderForgotten) {
  FileHarness h;
  const std::string path = h.dir.file("utf16.girx");
  // These six bytes are `{}` in UTF-16 with its byte order mark. FF cannot occur in UTF-8, so the
  // file is refused; the length is spelled out because of the zero bytes.
  testing::write(path, std::string("\xFF\xFE{\0}\0", 6));
  h.choose_open(path);
  EXPECT_EQ(h.call("open_text_file_dialog").error, "stream did not contain valid UTF-8");
  h.call("open_text_file_dialog");
  EXPECT_EQ(h.fake.dialogs.open_requests.back().start_dir, "/home/u/Desktop");
}

TEST(Dialogs, APoisonedFolderStateOpensInTheDefaultAndIsNotUpdated) {
  FileHarness h;
  h.choose_save(h.dir.file("a.girx"));
  ASSERT_TRUE(h.call("save_text_file_dialog", Json{{"fileName", "a"}, {"content", "1"}}).ok);
  // The first save stored the temporary folder, so a start at the desktop afterwards shows that
  // the poisoned state is no longer consulted. The save itself must still work, since the folder
  // is only a convenience.
  testing::poison(h.states.dialog_dir);
  h.choose_save(h.dir.file("b.girx"));
  EXPECT_EQ(h.call("save_text_file_dialog", Json{{"fileName", "b"}, {"content", "2"}}).value,
            h.dir.file("b.girx"));
  EXPECT_EQ(h.last_save().start_dir, "/home/u/Desktop");
  EXPECT_EQ(testing::slurp(h.dir.file("b.girx")), "2");
}

TEST(Dialogs, WithoutAMainWindowTheyHaveNoOwnerAndWithoutADesktopStartInDotDesktop) {
  FileHarness h;
  h.fake.environment.desktop.reset();
  // With main destroyed, a second window is needed to make the call from, because the dispatcher
  // refuses callers whose window does not exist.
  h.fake.shell.add_window("about", {});
  h.fake.shell.destroy("main");
  h.call("open_text_file_dialog", Json::object(), {"about", "girandel://localhost/index.html"});
  EXPECT_EQ(h.fake.dialogs.open_requests.back().owner_label, std::nullopt);
  EXPECT_EQ(h.fake.dialogs.open_requests.back().start_dir, "./Desktop");
}

TEST(TakeLaunchOpenFile, GivesTheFileOutOnceAndFailsOnAPoisonedState) {
  Harness h;
  EXPECT_TRUE(h.call("take_launch_open_file").value.is_null());
  // Taking the file empties the state, so of the next two calls the first gets it and the second
  // gets null, the same answer as when there was none.
  h.states.launch_file.update([](PendingLaunchOpenFile& s) { s.file = OpenedFile{"/p.girx", "{}"}; });
  EXPECT_EQ(h.call("take_launch_open_file").value.dump(), R"({"path":"/p.girx","content":"{}"})");
  EXPECT_TRUE(h.call("take_launch_open_file").value.is_null());
  // Unlike the dialog folder, this state has no default to fall back on, so a poisoned one is
  // reported as an error and not as null.
  testing::poison(h.states.launch_file);
  EXPECT_EQ(h.call("take_launch_open_file").error, "Failed to lock launch open file state.");
}

TEST(SaveToPath, APathHoldingNulIsRefusedByEveryCommandThatTakesOne) {
  FileHarness h;
  // The length 6 counts the zero byte and the five characters `.girx`; without it the literal
  // would end at once and the path would hold no NUL.
  const std::string path = h.dir.file("nul.txt") + std::string("\0.girx", 6);
  for (const auto& [name, args] :
       {std::pair{"save_text_file_to_path", Json{{"path", path}, {"content", "x"}}},
        std::pair{"save_binary_file_to_path", Json{{"path", path}, {"bytes", {1, 2}}}}}) {
    const Answer a = h.call(name, args);
    EXPECT_EQ(a.error, "file name contained an unexpected NUL byte") << name;
  }
  // A system call given this path as a C string would stop at the NUL and write `nul.txt`; the
  // empty folder shows that this did not happen.
  EXPECT_TRUE(std::filesystem::is_empty(h.dir.path));
  h.call("open_text_file_dialog");
  EXPECT_EQ(h.fake.dialogs.open_requests.back().start_dir, "/home/u/Desktop");
}

TEST(SaveToPath, AFifoIsNotReplacedAndAReadOnlyFileNotOverwritten) {
  FileHarness h;
  const std::string fifo = h.dir.file("pipe.girx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string read_only = h.dir.file("ro.girx");
  testing::write(read_only, "keep");
  ::chmod(read_only.c_str(), 0444);
  EXPECT_EQ(h.call("save_text_file_to_path", Json{{"path", fifo}, {"content", "x"}}).error,
            "Cannot save over a FIFO (named pipe): only a regular file can be replaced");
  h.choose_save(read_only);
  EXPECT_EQ(h.call("save_text_file_dialog", Json{{"fileName", "ro"}, {"content", "x"}}).error,
            "Permission denied (os error 13)");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(testing::slurp(read_only), "keep");
}

TEST(OpenTextFileDialog, AFifoOrAFileOverTheProjectLimitIsRefusedAtOnce) {
  FileHarness h;
  const std::string fifo = h.dir.file("pipe.girx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string big = h.dir.file("big.girx");
  testing::write(big, "{}");
  // One byte past the limit is enough to be refused, so the limit itself is the largest size that
  // is not too big.
  std::filesystem::resize_file(big, kMaxProjectFileBytes + 1);  // sparse: no time, no space
  // Opening a FIFO for reading normally waits for a writer, and none exists here. The guard starts
  // before the first dialog and its five seconds cover both opens: `released()` turns true when
  // that time runs out before the check at the end.
  testing::FifoGuard guard({fifo});
  h.choose_open(fifo);
  EXPECT_EQ(h.call("open_text_file_dialog").error,
            "Cannot read a FIFO (named pipe): only a regular file can be opened");
  h.choose_open(big);
  EXPECT_EQ(h.call("open_text_file_dialog").error, "The file is larger than 64 MiB");
  EXPECT_FALSE(guard.released()) << "the open dialog's read waited on the FIFO";
}

}  // namespace
}  // namespace girandel::app
