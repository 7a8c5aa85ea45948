/*
 * Runs the platform layer against a real file system: menu label conversion, replacing writes,
 * bounded reads, UTF-8 checks, the INI-backed registry, the XDG desktop lookup and the thread
 * pool. Tests that need files build a TempDir and work on paths under it. Failures are provoked
 * with FIFOs, permission bits and process limits, and error texts are compared as whole strings,
 * so a reworded message breaks a test here. Where a read could block on a FIFO, a FifoGuard is
 * armed first and asked afterwards whether a reader had to be released.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fifo_guard.h"
#include "platform/fake/fake_platform.h"
#include "platform/files.h"
#include "platform/linux/environment.h"
#include "platform/linux/ini_registry.h"
#include "platform/linux/thread_pool.h"
#include "platform/menu.h"

namespace girandel::platform {
namespace {

namespace fs = std::filesystem;
namespace testing_fifo = girandel::app::testing;

// A scratch folder that lives as long as the object. Locals are destroyed in reverse order, so
// whatever a test declares after its TempDir is gone before the folder is removed.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/girandel-test-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
  // Only joins the name to the folder; nothing is created.
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// A missing file gives an empty string because the stream fails to open, so comparing with
// non-empty text also proves that the file exists.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The stream-buffer iterators hand over raw bytes; formatted extraction would drop white space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MenuLabels, AccessKeysBecomeMnemonicsAndPlainLabelsDropThem) {
  struct Case {
    const char* label;
    const char* mnemonic;
    const char* plain;
  };
  // A single & marks the access key and turns into an underscore, && stands for a literal &, and a
  // real underscore is doubled so that it is not taken for a mnemonic. A & with nothing after it
  // is dropped from both forms.
  for (const Case& c : {Case{"&Arquivo", "_Arquivo", "Arquivo"},
                        Case{"Adicionar v&elocidade", "Adicionar v_elocidade",
                             "Adicionar velocidade"},
                        Case{"Save && quit", "Save & quit", "Save & quit"},
                        Case{"snake_case", "snake__case", "snake_case"},
                        Case{"trailing&", "trailing", "trailing"}}) {
    EXPECT_EQ(mnemonic_label(c.label), c.mnemonic) << c.label;
    EXPECT_EQ(plain_label(c.label), c.plain) << c.label;
  }
}

TEST(FileWriting, ReplacesTheFileWithExactlyTheBytesAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.file("project.girx");
  // The old text is longer than the new one, so an overwrite that forgot to truncate would leave a
  // visible tail.
  std::ofstream(path) << "old content that is longer";
  ::chmod(path.c_str(), 0640);

  // The CRLF and the byte order mark would show any newline translation or text clean-up on the
  // way to the disk.
  ASSERT_TRUE(write_file_replacing(path, std::string_view("new\r\n\xEF\xBB\xBF")));
  EXPECT_EQ(slurp(path), "new\r\n\xEF\xBB\xBF");
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file type bits and leaves the permissions, which a freshly created
  // replacement would not have by itself.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FileWriting, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.file("kept.girx");
  std::ofstream(path) << "precious";
  // A file-size limit makes the write stop part-way, for root too.
  ::signal(SIGXFSZ, SIG_IGN);
  // The limit belongs to the whole process, so the old one is kept and put back before the first
  // assertion can leave the test.
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Only the soft limit is lowered; raising it again up to the untouched hard limit needs no
  // privilege. With 16 bytes allowed, the old 8-byte file fits but the 4096-byte write cannot
  // finish.
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const Status written = write_file_replacing(path, std::string_view(std::string(4096, 'x')));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "File too large (os error 27)");
  EXPECT_EQ(slurp(path), "precious");
  // Directory iteration leaves out the dot entries, so a count of one means the kept file and
  // nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FileWriting, OnlyANewNameOrARegularFileIsReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  // The link target is deliberately not created; a write that followed the link would make it,
  // which is checked at the end.
  fs::create_symlink(dir.file("missing"), dir.file("dangling"));
  fs::create_directory(dir.file("folder"));
  // Replacing a file by rename needs write access to the folder only, so this case expects the
  // file's own mode to be honoured as well.
  std::ofstream(dir.file("readonly")) << "keep";
  ::chmod(dir.file("readonly").c_str(), 0444);
  std::ofstream(dir.file("target")) << "old";
  ::chmod(dir.file("target").c_str(), 0640);
  fs::create_symlink(dir.file("target"), dir.file("link"));
  // A device node of our own (the null device's numbers), never the machine's /dev/null.
  const bool have_device =
      ::mknod(dir.file("device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  // Creating a device node normally needs privilege. Without it the two device cases are left out
  // and the others still run.
  if (have_device) fs::create_symlink(dir.file("device"), dir.file("device-link"));

  struct Case {
    std::string name;
    std::string error;  // empty: written
  };
  // The explicit length 13 keeps the NUL inside the name: 7 characters, the NUL, then 5 more. A
  // plain literal would end at "nul.txt".
  std::vector<Case> cases{
      {"pipe", "Cannot save over a FIFO (named pipe): only a regular file can be replaced"},
      {"dangling", "Cannot save through a symbolic link that leads nowhere"},
      {"folder", "Is a directory (os error 21)"},
      {"readonly", "Permission denied (os error 13)"},
      {std::string("nul.txt\0.girx", 13), "file name contained an unexpected NUL byte"},
      {"link", ""},
      {"new", ""},
  };
  if (have_device) {
    cases.push_back({"device", "Cannot save over a device: only a regular file can be replaced"});
    cases.push_back(
        {"device-link", "Cannot save over a device: only a regular file can be replaced"});
  }
  for (const Case& c : cases) {
    const Status written = write_file_replacing(dir.path.string() + "/" + c.name,
                                                std::string_view("new bytes"));
    if (c.error.empty()) {
      EXPECT_TRUE(written) << c.name << ": " << written.error();
    } else {
      ASSERT_FALSE(written) << c.name;
      EXPECT_EQ(written.error(), c.error) << c.name;
    }
  }
  // What was refused is as it was; the link still leads to the file it replaced.
  EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling")));
  // Would exist if the write had gone through the dangling link.
  EXPECT_FALSE(fs::exists(dir.file("missing")));
  EXPECT_EQ(slurp(dir.file("readonly")), "keep");
  // Would exist if the path had been cut at its NUL on the way to a C call.
  EXPECT_FALSE(fs::exists(dir.file("nul.txt")));
  if (have_device) {
    EXPECT_TRUE(fs::is_character_file(dir.file("device")));
  }
  EXPECT_TRUE(fs::is_symlink(dir.file("link")));
  EXPECT_EQ(slurp(dir.file("target")), "new bytes");
  struct stat st {};
  ::stat(dir.file("target").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(slurp(dir.file("new")), "new bytes");
  for (const auto& entry : fs::directory_iterator(dir.path))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

// In a child process: without the signal ignored, the write past the limit ends the process.
TEST(FileWriting, PastTheFileSizeLimitTheWriteFailsAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.file("big.bin");
  std::ofstream(path) << "precious";
  // The child lowers its own limit and signal handling, so the test process keeps its settings. It
  // has to leave through _exit: returning would run the TempDir destructor and the rest of the
  // test run a second time.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    // The default action was put back just above because an ignored SIGXFSZ is inherited through
    // fork, and an earlier test in this process ignores it. Without that reset this call could do
    // nothing and the test would still pass.
    ignore_file_size_limit_signal();
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Status written = write_file_replacing(path, std::string_view(std::string(65536, 'x')));
    // A success is tested first, so the error text is read only when there is one.
    if (written || written.error() != "File too large (os error 27)") ::_exit(2);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path)) ++entries;
    ::_exit(entries == 1 && slurp(path) == "precious" ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Tells a child killed by the signal from one that ended with a status; the exit code means
  // something only in the second case.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no EFBIG error, 3: a temporary file left";
}

TEST(FileReading, OnlyARegularFileWithinTheLimitIsReadAndNothingWaits) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  fs::create_directory(dir.file("folder"));
  std::ofstream(dir.file("ten")) << "0123456789";
  struct Case {
    std::string path;
    size_t limit;
    std::string error;  // empty: read
  };
  // Armed after the FIFO exists and before the first read, so a read that blocks is let go and
  // reported instead of hanging the run.
  testing_fifo::FifoGuard guard({dir.file("pipe")});
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9. /dev/zero has no
  // end, so with no size limit only a check of the file type can stop that read.
  for (const Case& c : {
           Case{dir.file("pipe"), kNoSizeLimit,
                "Cannot read a FIFO (named pipe): only a regular file can be opened"},
           Case{"/dev/zero", kNoSizeLimit,
                "Cannot read a device: only a regular file can be opened"},
           Case{dir.file("folder"), kNoSizeLimit, "Is a directory (os error 21)"},
           Case{dir.file("ten") + std::string("\0x", 2), kNoSizeLimit,
                "file name contained an unexpected NUL byte"},
           Case{dir.file("ten"), 9, "The file is larger than 9 bytes"},
           Case{dir.file("ten"), 10, ""},
           Case{dir.file("missing"), 10, "No such file or directory (os error 2)"},
       }) {
    const auto read = read_text_file(c.path, c.limit);
    if (c.error.empty()) {
      // Picks the error text when the read failed, so a failure prints the reason.
      EXPECT_EQ(read.ok() ? *read : read.error(), "0123456789");
    } else {
      ASSERT_FALSE(read) << c.path;
      EXPECT_EQ(read.error(), c.error) << c.path;
    }
  }
  EXPECT_FALSE(guard.released()) << "a read waited on the FIFO";
  // Cut at the NUL, this path would name the existing file "ten" and the answer would be true.
  EXPECT_FALSE(is_regular_file(dir.file("ten") + std::string("\0x", 2)));
  EXPECT_EQ(canonical_path(dir.file("ten") + std::string("\0x", 2)).error(),
            "file name contained an unexpected NUL byte");
}

TEST(IniRegistry, AFifoOrAnOversizedFileIsPassedOverWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe.ini").c_str(), 0644), 0);
  {
    // The file starts with a valid value and is then padded with 2 MiB of semicolons. Had it been
    // read, "big" would win over "system", so the result below shows that it was skipped. The
    // inner scope closes the stream before the registry looks.
    std::ofstream big(dir.file("big.ini"));
    big << "[K]\nA=big\n" << std::string(2 * 1024 * 1024, ';');
  }
  std::ofstream(dir.file("system.ini")) << "[K]\nA=system\n";
  testing_fifo::FifoGuard guard({dir.file("pipe.ini")});
  linux_impl::IniRegistry registry(
      {dir.file("pipe.ini"), dir.file("big.ini"), dir.file("system.ini")});
  EXPECT_EQ(registry.read("K", "A"), RegistryValue(RegistryText{"system"}));
  EXPECT_FALSE(guard.released()) << "the registry waited on the FIFO";
}

TEST(FileWriting, AMissingFolderAnswersTheSystemErrorText) {
  TempDir dir;
  const Status written = write_file_replacing(dir.file("nope/x.girx"), std::string_view("x"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
}

TEST(FileReading, RefusesTextThatIsNotUtf8) {
  TempDir dir;
  // A UTF-16 little-endian byte order mark and one character; the length keeps the final NUL. The
  // byte FF occurs nowhere in valid UTF-8.
  std::ofstream(dir.file("utf16.girx"), std::ios::binary) << std::string("\xFF\xFE{\0", 4);
  std::ofstream(dir.file("bom.girx"), std::ios::binary) << "\xEF\xBB\xBF{}";
  const auto bad = read_text_file(dir.file("utf16.girx"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "stream did not contain valid UTF-8");
  // A UTF-8 byte order mark is valid text and is handed on, not stripped.
  EXPECT_EQ(*read_text_file(dir.file("bom.girx")), "\xEF\xBB\xBF{}");
}

TEST(Utf8, InvalidSequencesAreRejectedOrReplaced) {
  EXPECT_TRUE(is_valid_utf8("Sem t\xC3\xADtulo"));
  // In order: an overlong slash, the surrogate U+D800, U+110000 just past the last code point, a
  // sequence cut short, and a continuation byte alone.
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"})
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  EXPECT_EQ(to_valid_utf8("a\xFFz"), "a\xEF\xBF\xBDz");
}

TEST(IniRegistry, ReadsTextsNumbersListsAndOtherTypes) {
  // Line ends are mixed and one key has spaces around its equals sign. A prefix such as dword:
  // selects the value type, while the colon in the Url line must not be taken for one.
  const auto values = linux_impl::parse_ini_registry(
      "; written by the installer\r\n"
      "[Software\\Morvenda\\Girandel]\r\n"
      "Installer Language = 1046\r\n"
      "Number=dword:00000409\n"
      "List=multi:a|b\n"
      "Big=qword:0000000000000001\n"
      "Url=http://x\n"
      "orphan\n");
  using Key = std::pair<std::string, std::string>;
  const std::string key = "Software\\Morvenda\\Girandel";
  EXPECT_EQ(values.at(Key{key, "Installer Language"}), RegistryValue(RegistryText{"1046"}));
  // The digits are hexadecimal: 0x409 = 4 × 256 + 9 = 1033.
  EXPECT_EQ(values.at(Key{key, "Number"}), RegistryValue(RegistryNumber{1033}));
  EXPECT_EQ(values.at(Key{key, "List"}), RegistryValue(RegistryTextList{{"a", "b"}}));
  EXPECT_EQ(values.at(Key{key, "Big"}), RegistryValue(RegistryOther{"qword"}));
  EXPECT_EQ(values.at(Key{key, "Url"}), RegistryValue(RegistryText{"http://x"}));
}

TEST(IniRegistry, TheFirstFileHoldingTheValueWins) {
  TempDir dir;
  std::ofstream(dir.file("user.ini")) << "[K]\nA=user\n";
  std::ofstream(dir.file("system.ini")) << "[K]\nA=system\nB=system\n";
  // Files are asked in the order given and a missing one is passed over. A is found in the user
  // file and hides the system value, B falls through to the system file, and C is in neither.
  linux_impl::IniRegistry registry(
      {dir.file("missing.ini"), dir.file("user.ini"), dir.file("system.ini")});
  EXPECT_EQ(registry.read("K", "A"), RegistryValue(RegistryText{"user"}));
  EXPECT_EQ(registry.read("K", "B"), RegistryValue(RegistryText{"system"}));
  EXPECT_EQ(registry.read("K", "C"), std::nullopt);
}

TEST(XdgDesktop, ReadsTheUserDirsFile) {
  using linux_impl::desktop_dir_from_user_dirs;
  // $HOME is replaced by the second argument; a trailing slash is removed, as the next case shows.
  EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOME/Área de trabalho\"\n", "/home/u"),
            "/home/u/Área de trabalho");
  EXPECT_EQ(desktop_dir_from_user_dirs("# c\nXDG_DESKTOP_DIR=\"/data/desk/\"", "/home/u"),
            "/data/desk");
  // An entry that names the home folder itself counts as no desktop folder.
  EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/u"), std::nullopt);
  EXPECT_EQ(desktop_dir_from_user_dirs("XDG_MUSIC_DIR=\"$HOME/M\"\n", "/home/u"), std::nullopt);
}

TEST(ThreadPool, RunsEverySubmittedTaskBeforeItIsDestroyed) {
  std::atomic<int> ran{0};
  {
    // The inner block ends the pool's life before the count is read. The counter is declared
    // outside because the tasks hold a reference to it, and it is atomic because two workers raise
    // it.
    linux_impl::ThreadPool pool(2);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(pool.submit([&] { ++ran; }));
  }
  // Reaches 100 only if the destructor lets queued tasks finish instead of dropping them.
  EXPECT_EQ(ran.load(), 100);
}

}  // namespace
}  // namespace girandel::platform
