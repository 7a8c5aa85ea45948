#pragma once

// The product icon on every window of the program, dialogs included.

#include "platform/asset_table.h"

namespace girandel::platform::gtk {

// The sizes drawn for the icon (ui/public/icons/girandel-<size>.png in the asset table).
inline constexpr int kProductIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Makes the product icon, at each size the table holds, GTK's default icon for every window
// made from now on. Answers how many sizes were found; a table without them leaves GTK's own.
int set_default_window_icons(const AssetTable& assets);

}  // namespace girandel::platform::gtk
