#include "platform/gtk/page_fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <cstdint>
#include <cstdio>

namespace girandel::platform::gtk {

namespace {

constexpr const char* kVariable = "FONTCONFIG_FILE";

// What FONTCONFIG_FILE held when the program started, once it has been changed.
struct StartValue {
  bool changed = false;
  std::optional<std::string> value;
};

StartValue& start_value() {
  static StartValue value;
  return value;
}

std::string xml_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Names the file after its text, so a program started with another base never overwrites a
// configuration that a running one has handed to its page processes.
std::string text_key(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

}  // namespace

std::string page_font_configuration(const std::string& base, const std::string& found) {
  // Ahead of the desktop's rules: the generic family at the end is then expanded by them exactly
  // as when the page names it, and "same" keeps the families of the list strong, which is what
  // WebKit takes as the family it asked for being found.
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <match target=\"pattern\">\n"
      "    <test name=\"family\" qual=\"first\"><string>Segoe UI</string></test>\n"
      "    <edit name=\"family\" mode=\"append\" binding=\"same\">"
      "<string>Tahoma</string><string>Geneva</string><string>Verdana</string>"
      "<string>sans-serif</string></edit>\n"
      "  </match>\n"
      "  <include ignore_missing=\"yes\">" +
      xml_text(base) + "</include>\n";
  if (!found.empty()) {
    // After the desktop's rules: the generic family has grown into the desktop's whole list of
    // fallbacks by then (over a hundred names), and WebKit's check that the font it got is one the
    // pattern holds strongly walks that list once per name, for every size and weight of the
    // page. The font the list ends on, alone, is the same answer without the walk.
    text +=
        "  <match target=\"pattern\">\n"
        "    <test name=\"family\" qual=\"first\"><string>Segoe UI</string></test>\n"
        "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\"><string>" +
        xml_text(found) + "</string></edit>\n  </match>\n";
  }
  return text + "</fontconfig>\n";
}

std::optional<std::string> page_list_family(const std::string& configuration) {
  FcConfig* config = FcConfigCreate();
  if (!config)
    return std::nullopt;
  std::optional<std::string> family;
  if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configuration.c_str()),
                           FcTrue) &&
      FcConfigBuildFonts(config)) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Segoe UI"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* font = FcFontMatch(config, pattern, &result)) {
      FcChar8* name = nullptr;
      // Taken as WebKit takes it: the font's family must be one the pattern holds strongly, that
      // is before its last family not bound weakly.
      if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch) {
        bool seen = false;
        for (int i = 0;; ++i) {
          FcValue value;
          FcValueBinding binding;
          if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch)
            break;
          if (value.type == FcTypeString && FcStrCmpIgnoreCase(value.u.s, name) == 0)
            seen = true;
          if (binding != FcValueBindingWeak && seen)
            family = reinterpret_cast<const char*>(name);
        }
      }
      FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return family;
}

std::optional<std::string> write_page_font_configuration(const std::string& dir,
                                                         const std::string& base,
                                                         const std::string& found) {
  const std::string text = page_font_configuration(base, found);
  const std::string path = dir + "/girandel-fonts-" + text_key(text) + ".conf";
  gchar* held = nullptr;
  gsize held_size = 0;
  if (g_file_get_contents(path.c_str(), &held, &held_size, nullptr)) {
    const bool same = std::string(held, held_size) == text;
    g_free(held);
    if (same)
      return path;
  }
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
    return std::nullopt;
  // Written beside and renamed over: a page process starting meanwhile reads a whole file.
  if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr)) {
    return std::nullopt;
  }
  return path;
}

void use_page_font_configuration() {
  const char* current = g_getenv(kVariable);
  // Unset, fontconfig reads "fonts.conf" from its configuration path; included under that name
  // it is looked up the same way.
  const std::string base = current && *current ? current : "fonts.conf";
  const char* dir = g_get_user_runtime_dir();
  if (!dir || !*dir)
    return;
  auto path = write_page_font_configuration(dir, base);
  if (!path)
    return;
  // The font the list ends on is known only under the desktop's own rules, so it is found through
  // the first configuration; the final one adds it.
  if (const auto found = page_list_family(*path)) {
    if (auto final_path = write_page_font_configuration(dir, base, *found))
      path = final_path;
  }
  StartValue& start = start_value();
  if (current)
    start.value = std::string(current);
  start.changed = true;
  g_setenv(kVariable, path->c_str(), TRUE);
}

void restore_launch_font_configuration(GAppLaunchContext* context) {
  const StartValue& start = start_value();
  if (!start.changed || !context)
    return;
  if (start.value) {
    g_app_launch_context_setenv(context, kVariable, start.value->c_str());
  } else {
    g_app_launch_context_unsetenv(context, kVariable);
  }
}

}  // namespace girandel::platform::gtk
