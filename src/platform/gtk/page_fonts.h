#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

namespace girandel::platform::gtk {

// The page's interface font is the list "Segoe UI", Tahoma, Geneva, Verdana, sans-serif. WebKit
// asks fontconfig for each family of a list in turn and takes the first that is installed; a
// family that is missing costs a whole match (with its substitutions) for every weight, slant and
// size the page uses, which on a desktop without the Windows families was most of the page's first
// layout. The configuration written here gives "Segoe UI" the rest of the list as its own
// fallbacks, in the same order and ahead of every other rule, so its one lookup answers the first
// installed family of the list: the very font the list would end on anyway, found once.

// The configuration's text: the rule above, then the desktop's own configuration `base` (the
// file fontconfig would have read), so every other lookup is as it was. With `found`, the family
// the list ends on under those rules, a last rule makes "Segoe UI" that family alone.
std::string page_font_configuration(const std::string& base, const std::string& found = "");

// The family a "Segoe UI" lookup takes under the configuration file `configuration`, as WebKit
// takes it (held strongly by the pattern), or nothing.
std::optional<std::string> page_list_family(const std::string& configuration);

// Writes that configuration under `dir` (a name of its own per text, replaced whole, so runs side
// by side share it safely) and answers its path, or nothing when it cannot be written.
std::optional<std::string> write_page_font_configuration(const std::string& dir,
                                                         const std::string& base,
                                                         const std::string& found = "");

// At start, before any thread and before GTK and WebKit: points FONTCONFIG_FILE at that
// configuration for this process and its page processes. Silent when anything fails: the page
// then finds the same fonts, only later.
void use_page_font_configuration();

// Programs the program opens (a browser, a PDF viewer) get the font configuration the program was
// started with, not the page's.
void restore_launch_font_configuration(GAppLaunchContext* context);

}  // namespace girandel::platform::gtk
