/*
 * Builds menu entries and turns their "&"-marked labels into GTK's underscore form or into bare
 * text.
 */
#include "platform/menu.h"

namespace girandel::platform {

MenuEntry MenuEntry::item(std::string id, std::string label, bool enabled) {
  MenuEntry entry;
  entry.kind = Kind::Item;
  entry.id = std::move(id);
  entry.label = std::move(label);
  entry.enabled = enabled;
  return entry;
}

MenuEntry MenuEntry::separator() {
  MenuEntry entry;
  entry.kind = Kind::Separator;
  return entry;
}

MenuEntry MenuEntry::submenu(std::string label, std::vector<MenuEntry> children, bool enabled) {
  MenuEntry entry;
  entry.kind = Kind::Submenu;
  entry.label = std::move(label);
  entry.enabled = enabled;
  entry.children = std::move(children);
  return entry;
}

std::string mnemonic_label(std::string_view label) {
  std::string out;
  // Only doubled underscores lengthen the text; past two of them the string grows by itself.
  out.reserve(label.size() + 2);
  for (size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    if (c == '&') {
      if (i + 1 < label.size() && label[i + 1] == '&') {
        out += '&';
        // Skips the second "&" so that it is not read as a mark of its own: "A&&B" gives "A&B". A
        // single "&" at the very end marks nothing and is dropped.
        ++i;
      } else if (i + 1 < label.size()) {
        out += '_';
      }
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

std::string plain_label(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&') {
      if (i + 1 < label.size() && label[i + 1] == '&') {
        out += '&';
        ++i;
      }
      // Drops only the mark; the letter after it is copied on the next pass.
      continue;
    }
    out += label[i];
  }
  return out;
}

}  // namespace girandel::platform
