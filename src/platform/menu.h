#pragma once

// A toolkit-neutral menu bar. The app builds it; the GTK layer only maps it onto widgets.

#include <string>
#include <string_view>
#include <vector>

namespace girandel::platform {

struct MenuEntry {
  enum class Kind { Item, Separator, Submenu };

  Kind kind = Kind::Item;
  // Items only: the id handed back when the item is activated.
  std::string id;
  // "&" marks the access key; "&&" is a literal ampersand.
  std::string label;
  bool enabled = true;
  // Submenus only.
  std::vector<MenuEntry> children;

  static MenuEntry item(std::string id, std::string label, bool enabled = true);
  static MenuEntry separator();
  static MenuEntry submenu(std::string label, std::vector<MenuEntry> children, bool enabled = true);

  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

struct MenuBar {
  // The top-level menus, each of kind Submenu.
  std::vector<MenuEntry> menus;

  friend bool operator==(const MenuBar&, const MenuBar&) = default;
};

// GTK marks mnemonics with "_": "&Arquivo" becomes "_Arquivo", "&&" becomes "&", and a literal
// "_" is doubled so that it is not taken as a mnemonic.
std::string mnemonic_label(std::string_view label);

// The label as shown, without access-key marks ("Add &planet" -> "Add planet").
std::string plain_label(std::string_view label);

}  // namespace girandel::platform
