#pragma once

// The installer's language, the user guide and web links: the program and the machine
// around it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dispatcher.h"
#include "platform/environment.h"
#include "platform/launcher.h"
#include "platform/registry.h"

namespace girandel::app {

inline constexpr std::string_view kInstallerKey = "Software\\Morvenda\\Girandel";
inline constexpr std::string_view kInstallerValue = "Installer Language";

// "en", "pt" or nothing, from codes such as "1046", "pt-BR" or "English".
std::optional<std::string> normalize_language_code(std::string_view text);
// The language the installer recorded, or nothing.
std::optional<std::string> read_installer_language(const platform::Registry& registry);

// "docs/<the guide of that language>".
std::string user_guide_relative_path(std::string_view lang);
// Beside the executable first, then in the resource folder; nothing when in neither.
// Where the guide of `lang` is looked for, in order: beside the program, then in its resource
// folder (<prefix>/share/girandel when installed).
std::vector<std::string> user_guide_candidates(const platform::Environment& environment,
                                               std::string_view lang);
std::optional<std::string> find_user_guide(const platform::Environment& environment,
                                           std::string_view lang);
// "User guide file not found: docs/..." and the paths that were tried, so that a program
// built or installed without its guides says where they belong.
std::string user_guide_not_found_text(const platform::Environment& environment,
                                      std::string_view lang);

inline constexpr std::string_view kMalformedUrlError =
    "The URL is not a well-formed http:// or https:// address.";

// The trimmed URL when it is a well-formed http or https URL with a host, without control
// characters (NUL included) anywhere in it; else the error the page sees.
Result<std::string> checked_external_url(std::string_view url);

// The URI when it is "mailto:" and one plain address (letters, digits and . _ + - before the @, a
// host name after it), else an error. Nothing else goes with it: no second address, no subject,
// body or attachment header, no escapes.
Result<std::string> checked_mail_uri(std::string_view uri);

// A link the user followed in one of our pages: a web link or a mail link goes to the desktop's
// handler for its scheme; anything else is refused.
Status open_followed_link(platform::Launcher& launcher, std::string_view uri);

std::vector<CommandEntry> machine_command_entries();

}  // namespace girandel::app
