#include "platform/gtk/page_fonts.h"

#include <fontconfig/fontconfig.h>
#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace girandel::platform::gtk {
namespace {

// The page's interface font list, as its style sheet names it.
const std::vector<std::string> kPageList = {"Segoe UI", "Tahoma", "Geneva", "Verdana",
                                            "sans-serif"};

struct Style {
  const char* name;
  int weight;
  int slant;
};
const Style kStyles[] = {{"regular", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
                         {"bold", FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
                         {"italic", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC}};

// A scratch folder, removed with all it holds (the fonts' cache too) when the test is done.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char* dir = g_dir_make_tmp("girandel-page-fonts-XXXXXX", nullptr);
    path = dir ? dir : "";
    g_free(dir);
  }
  ~ScratchDir() {
    if (!path.empty())
      std::filesystem::remove_all(path);
  }
};

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

using Config = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

Config load(const std::string& path) {
  Config config(FcConfigCreate(), FcConfigDestroy);
  EXPECT_TRUE(
      FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue));
  EXPECT_TRUE(FcConfigBuildFonts(config.get()));
  return config;
}

// One lookup as WebKit makes it for a family of a list: the best match, taken only when its
// family is one the pattern holds strongly (every family up to the last one not bound weakly),
// else the family counts as not installed. Answers the font's file, or "" when not taken.
FcPattern* substituted(FcConfig* config, const std::string& family, const Style& style) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, style.weight);
  FcPatternAddInteger(pattern, FC_SLANT, style.slant);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// How many families a lookup's pattern holds once the rules have run: WebKit walks them all.
int family_count(FcConfig* config, const std::string& family, const Style& style) {
  FcPattern* pattern = substituted(config, family, style);
  int count = 0;
  FcValue value;
  while (FcPatternGet(pattern, FC_FAMILY, count, &value) == FcResultMatch)
    ++count;
  FcPatternDestroy(pattern);
  return count;
}

std::string lookup(FcConfig* config, const std::string& family, const Style& style) {
  FcPattern* pattern = substituted(config, family, style);
  std::vector<std::string> families;
  size_t strong = 0;
  for (int i = 0;; ++i) {
    FcValue value;
    FcValueBinding binding;
    if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch)
      break;
    if (value.type != FcTypeString)
      continue;
    families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    if (binding != FcValueBindingWeak)
      strong = families.size();
  }
  families.resize(strong);
  FcResult result;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (font) {
    bool taken = false;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      for (const auto& f : families) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(f.c_str())) == 0)
          taken = true;
      }
    }
    FcChar8* path = nullptr;
    if (taken && FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(font);
  }
  return file;
}

// The font the page's list ends on: its families tried in turn, the first one taken.
std::string list_font(FcConfig* config, const Style& style) {
  for (const auto& family : kPageList) {
    std::string file = lookup(config, family, style);
    if (!file.empty())
      return file;
  }
  return "";
}

// A desktop of the DejaVu and URW fonts with the desktop's own rules, on which `renames` turns
// font families into the Windows families the page names, as if those were installed.
std::string desktop_base(const std::string& dir,
                         const std::vector<std::pair<std::string, std::string>>& renames) {
  std::string text =
      "<?xml version=\"1.0\"?>\n<fontconfig>\n"
      "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
      "  <dir>/usr/share/fonts/opentype/urw-base35</dir>\n"
      "  <cachedir>" +
      dir + "/cache</cachedir>\n";
  for (const auto& [from, to] : renames) {
    text += "  <match target=\"scan\"><test name=\"family\"><string>" + from +
            "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>" + to +
            "</string></edit></match>\n";
  }
  text += "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
  const std::string path = dir + "/base.conf";
  write_text(path, text);
  return path;
}

TEST(PageFonts, SegoeUiFindsAtOnceTheFontThePagesListEndsOn) {
  struct Case {
    const char* installed;
    std::vector<std::pair<std::string, std::string>> renames;
    const char* file_part;  // the file the list must end on
  };
  const std::vector<Case> cases = {
      {"none of the Windows families", {}, "DejaVuSans"},
      {"Verdana", {{"Nimbus Sans", "Verdana"}}, "NimbusSans-"},
      {"Tahoma and Verdana",
       {{"Nimbus Sans", "Verdana"}, {"Nimbus Roman", "Tahoma"}},
       "NimbusRoman-"},
      {"Segoe UI and Verdana",
       {{"Nimbus Sans", "Verdana"}, {"Nimbus Roman", "Segoe UI"}},
       "NimbusRoman-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.installed);
    const ScratchDir scratch;
    const std::string& dir = scratch.path;
    const std::string base = desktop_base(dir, c.renames);
    const auto first = write_page_font_configuration(dir, base);
    ASSERT_TRUE(first);
    const auto found = page_list_family(*first);
    ASSERT_TRUE(found);
    const auto ours = write_page_font_configuration(dir, base, *found);
    ASSERT_TRUE(ours);
    EXPECT_NE(*ours, *first);
    Config before = load(base);
    Config after = load(*ours);
    for (const auto& style : kStyles) {
      SCOPED_TRACE(style.name);
      const std::string expected = list_font(before.get(), style);
      ASSERT_NE(expected.find(c.file_part), std::string::npos) << expected;
      EXPECT_EQ(lookup(after.get(), "Segoe UI", style), expected);
      // The desktop's rules grow the generic family into a long list; the lookup holds one name.
      EXPECT_GT(family_count(before.get(), "sans-serif", style), 10);
      EXPECT_EQ(family_count(after.get(), "Segoe UI", style), 1);
      // The other families and the generic one are looked up as before.
      for (const auto& family : kPageList) {
        if (family == "Segoe UI")
          continue;
        EXPECT_EQ(lookup(after.get(), family, style), lookup(before.get(), family, style))
            << family;
      }
    }
    if (c.renames.empty()) {
      // Without the rule the first family is not found, which is the lookup the rule saves.
      EXPECT_EQ(lookup(before.get(), "Segoe UI", kStyles[0]), "");
    }
  }
}

TEST(PageFonts, TheConfigurationIsWrittenOncePerTextAndIncludesItsBase) {
  const ScratchDir scratch;
  const std::string dir = scratch.path + "/runtime";
  const auto first = write_page_font_configuration(dir, "/etc/fonts/fonts.conf");
  ASSERT_TRUE(first);
  const std::string text = read_text(*first);
  EXPECT_EQ(text, page_font_configuration("/etc/fonts/fonts.conf"));
  EXPECT_NE(text.find("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"),
            std::string::npos);

  // The same text again is the same file, left as it is.
  EXPECT_EQ(write_page_font_configuration(dir, "/etc/fonts/fonts.conf"), first);

  // Another base is another file; a base with markup in its name is written as text.
  const auto other = write_page_font_configuration(dir, "/home/a&b/<fonts>.conf");
  ASSERT_TRUE(other);
  EXPECT_NE(*other, *first);
  EXPECT_NE(read_text(*other).find(">/home/a&amp;b/&lt;fonts&gt;.conf</include>"),
            std::string::npos);
  EXPECT_EQ(read_text(*first), text);

  // A file of that name cut short (an earlier run stopped while writing) is written whole.
  write_text(*first, text.substr(0, 20));
  EXPECT_EQ(write_page_font_configuration(dir, "/etc/fonts/fonts.conf"), first);
  EXPECT_EQ(read_text(*first), text);

  // A folder that cannot be made: nothing.
  write_text(dir + "/file", "x");
  EXPECT_FALSE(write_page_font_configuration(dir + "/file/sub", "/etc/fonts/fonts.conf"));
}

TEST(PageFonts, TheProgramsPagesGetTheConfigurationAndTheProgramsItOpensTheirOwn) {
  const ScratchDir scratch;
  const std::string& runtime = scratch.path;
  // Before GLib first reads it.
  g_setenv("XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
  g_setenv("FONTCONFIG_FILE", "/opt/own/fonts.conf", TRUE);
  use_page_font_configuration();
  const std::string ours = g_getenv("FONTCONFIG_FILE");
  EXPECT_EQ(ours.rfind(runtime + "/girandel-fonts-", 0), 0u) << ours;
  // A base that does not exist holds no fonts: no family is found, and the first rule stands alone.
  EXPECT_EQ(read_text(ours), page_font_configuration("/opt/own/fonts.conf"));

  GAppLaunchContext* context = g_app_launch_context_new();
  restore_launch_font_configuration(context);
  char** environment = g_app_launch_context_get_environment(context);
  EXPECT_STREQ(g_environ_getenv(environment, "FONTCONFIG_FILE"), "/opt/own/fonts.conf");
  g_strfreev(environment);
  g_object_unref(context);
}

}  // namespace
}  // namespace girandel::platform::gtk
