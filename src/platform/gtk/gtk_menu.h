#pragma once

// Maps the neutral menu model onto a GtkMenuBar.

#include <functional>
#include <string>

#include "platform/menu.h"

typedef struct _GtkWidget GtkWidget;

namespace girandel::platform::gtk {

// A new menu bar; activating an item calls `on_activate` with its id.
GtkWidget* build_menu_bar(const MenuBar& menu, std::function<void(const std::string&)> on_activate);

// The realised widgets' labels as an indented outline, one entry a line:
// "File" / "  New" / "  ---" / "  Export >" ... with "[off]" after disabled entries and the
// mnemonic letter marked as "_". Read from the widgets, not the model, for the desktop tests.
std::string describe_menu_bar(GtkWidget* menu_bar);

}  // namespace girandel::platform::gtk
