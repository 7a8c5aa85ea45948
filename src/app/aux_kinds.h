#pragma once

// The auxiliary-window kinds, in the order every list of them is walked. A kind is also its
// window's label.

#include <array>
#include <string_view>

namespace girandel::app {

inline constexpr std::array<std::string_view, 6> kAuxWindowKinds = {
    "preferences", "gear-profile", "about", "examples", "save-video", "update"};

}  // namespace girandel::app
