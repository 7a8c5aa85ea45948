#pragma once

#include <vector>

#include "app/dispatcher.h"

namespace girandel::app {

// The table of commands, matched by name byte for byte.
std::vector<CommandEntry> command_table();

}  // namespace girandel::app
