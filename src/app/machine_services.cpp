/*
 * Answers page commands about the installer's language, the user guide and external links, and
 * checks links before the desktop gets them. A link passes through checked_external_url or
 * checked_mail_uri, and only the text that check returned goes to the launcher. The guide is
 * searched for in a list of candidate paths, and the same list is rebuilt for the error text when
 * none exists. The functions here keep no state; registry, environment and launcher come in from
 * the caller.
 */
#include "app/machine_services.h"

#include <algorithm>

#include "app/text.h"
#include "platform/files.h"

namespace girandel::app {

namespace {

// A missing value and one that names neither language both give null, not an error.
Result<Json> get_installer_selected_language(CommandContext& c, const std::vector<ArgValue>&) {
  if (auto lang = read_installer_language(c.platform.registry)) return Json(*lang);
  return Json(nullptr);
}

// The entry in machine_command_entries declares one Text argument, which is why v[0] is read as a
// string without a check here; a variant holding another type would throw.
Result<Json> open_user_guide(CommandContext& c, const std::vector<ArgValue>& v) {
  const std::string& lang = std::get<std::string>(v[0]);
  const auto guide = find_user_guide(c.platform.environment, lang);
  if (!guide) return make_error(user_guide_not_found_text(c.platform.environment, lang));
  if (auto opened = c.platform.launcher.open_file(*guide); !opened) return Error{opened.error()};
  return Json(true);
}

Result<Json> open_external_url(CommandContext& c, const std::vector<ArgValue>& v) {
  auto url = checked_external_url(std::get<std::string>(v[0]));
  if (!url) return Error{url.error()};
  // Handed to the desktop's URI handler as one argument; no shell ever sees it.
  if (auto opened = c.platform.launcher.open_uri(*url); !opened) return Error{opened.error()};
  return Json(true);
}

// Gives "/opt/app" for "/opt/app/girandel", "." for a bare name and "/" for a file in the root,
// where cutting at the slash would leave an empty string.
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::optional<std::string> normalize_language_code(std::string_view text) {
  std::string code;
  // Dropping everything but ASCII letters and digits lets spellings meet: "pt-BR" and "PT_br" both
  // become "ptbr". The whole code must then match, so "pt-PT" gives "ptpt" and no language.
  for (char ch : trim_white_space(text)) {
    if (ch >= 'A' && ch <= 'Z') code += static_cast<char>(ch - 'A' + 'a');
    else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) code += ch;
  }
  for (const char* en : {"en", "1033", "enus", "english"}) {
    if (code == en) return std::string("en");
  }
  for (const char* pt : {"pt", "1046", "ptbr", "portuguesebr", "portuguesebrazil",
                         "portuguesebrazilian"}) {
    if (code == pt) return std::string("pt");
  }
  return std::nullopt;
}

std::optional<std::string> read_installer_language(const platform::Registry& registry) {
  const auto value = registry.read(std::string(kInstallerKey), std::string(kInstallerValue));
  if (!value) return std::nullopt;
  // A number goes through the same table as text: 1046 becomes "1046" and then "pt".
  if (const auto* number = std::get_if<platform::RegistryNumber>(&*value))
    return normalize_language_code(std::to_string(number->value));
  if (const auto* text = std::get_if<platform::RegistryText>(&*value))
    return normalize_language_code(text->value);
  if (const auto* list = std::get_if<platform::RegistryTextList>(&*value)) {
    std::string joined;
    for (size_t i = 0; i < list->values.size(); ++i) {
      // The line break does not affect the match, since normalize_language_code drops it: {"pt",
      // "BR"} also reads as "ptbr".
      if (i > 0) joined += '\n';
      joined += list->values[i];
    }
    return normalize_language_code(joined);
  }
  return std::nullopt;
}

std::string user_guide_relative_path(std::string_view lang) {
  return is_english_code(lang) ? "docs/Girandel User's Guide.pdf"
                               : "docs/Girandel Guia do usuário.pdf";
}

std::vector<std::string> user_guide_candidates(const platform::Environment& environment,
                                               std::string_view lang) {
  const std::string relative = user_guide_relative_path(lang);
  std::vector<std::string> candidates;
  if (auto exe = environment.executable_path())
    candidates.push_back(folder_of(*exe) + "/" + relative);
  // An empty folder would turn the candidate into "/docs/...", a path from the root.
  if (auto resources = environment.resource_dir(); resources && !resources->empty())
    candidates.push_back(*resources + "/" + relative);
  return candidates;
}

std::optional<std::string> find_user_guide(const platform::Environment& environment,
                                           std::string_view lang) {
  for (const std::string& candidate : user_guide_candidates(environment, lang)) {
    if (platform::is_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string user_guide_not_found_text(const platform::Environment& environment,
                                      std::string_view lang) {
  std::string text = "User guide file not found: " + user_guide_relative_path(lang);
  const auto candidates = user_guide_candidates(environment, lang);
  // With two candidates the text ends in " (looked for A and B)"; with none no bracket is opened,
  // so none is closed.
  for (size_t i = 0; i < candidates.size(); ++i)
    text += (i == 0 ? " (looked for " : " and ") + candidates[i];
  if (!candidates.empty()) text += ")";
  return text;
}

namespace {

// The text handed to the desktop is the text checked, whole: a NUL would cut it short there,
// and a line break, a tab or another control character is no part of an address.
bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    // Where char is signed, the bytes of non-ASCII UTF-8 characters are negative and would count
    // as below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
  });
}

// After "http://" or "https://": a host, with an optional port, and nothing that could make
// another part of the text the host (no user information, no blank or backslash in it, no
// backslash after it, which some readers take for a slash).
bool is_well_formed_web_url(std::string_view url) {
  if (has_control_character(url)) return false;
  const size_t scheme_end = url.find("://") + 3;
  const std::string_view rest = url.substr(scheme_end);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find_first_of("@\\ \"<>^`{|}") != std::string_view::npos) return false;
  if (rest.find('\\') != std::string_view::npos) return false;
  std::string_view host = authority;
  if (authority.starts_with('[')) {
    // An IPv6 address in brackets, then an optional port.
    const size_t close = authority.find(']');
    // At least two characters must stand between the brackets: "[::]" has its closing one at 3 and
    // passes, "[1]" has it at 2 and does not.
    if (close == std::string_view::npos || close < 3) return false;
    const std::string_view address = authority.substr(1, close - 1);
    if (address.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) return false;
    const std::string_view after = authority.substr(close + 1);
    if (after.empty()) return true;
    if (after.front() != ':') return false;
    const std::string_view port = after.substr(1);
    return !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos;
  }
  // Splitting at the last colon leaves any earlier one in the host, where the character test below
  // refuses it: "a:b:80" gives the host "a:b".
  if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    host = authority.substr(0, colon);
  }
  if (host.empty() || host.size() > 253) return false;
  return std::all_of(host.begin(), host.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up let host names in UTF-8 through as written.
    return byte >= 0x80 || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
           (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '_' || ch == '%';
  });
}

}  // namespace

Result<std::string> checked_external_url(std::string_view url) {
  const std::string_view trimmed = trim_white_space(url);
  if (trimmed.empty()) return make_error("URL is empty.");
  if (!trimmed.starts_with("https://") && !trimmed.starts_with("http://"))
    return make_error("Only http:// and https:// URLs are supported.");
  if (!is_well_formed_web_url(trimmed)) return make_error(std::string(kMalformedUrlError));
  return std::string(trimmed);
}

namespace {

bool is_ascii_alnum(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

bool is_plain_local_part(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.')
    return false;
  return std::all_of(text.begin(), text.end(), [](char ch) {
    return is_ascii_alnum(ch) || ch == '.' || ch == '_' || ch == '+' || ch == '-';
  });
}

// Labels of letters, digits and inner hyphens, joined by dots.
bool is_host_name(std::string_view text) {
  if (text.empty() || text.size() > 253)
    return false;
  // For "a.example" the labels are "a" and "example". A dot at the end leaves an empty last label,
  // which is refused.
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view label =
        text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    if (!std::all_of(label.begin(), label.end(),
                     [](char ch) { return is_ascii_alnum(ch) || ch == '-'; }))
      return false;
    if (dot == std::string_view::npos)
      return true;
    start = dot + 1;
  }
}

}  // namespace

Result<std::string> checked_mail_uri(std::string_view uri) {
  constexpr std::string_view scheme = "mailto:";
  if (!uri.starts_with(scheme))
    return make_error("Only mailto: links are opened as mail.");
  const std::string_view address = uri.substr(scheme.size());
  // The split is at the first @; a second one falls into the host part, where is_host_name refuses
  // it. A "?" or "%" fails in either part, which keeps out headers and escapes.
  const size_t at = address.find('@');
  if (address.size() > 254 || at == std::string_view::npos ||
      !is_plain_local_part(address.substr(0, at)) || !is_host_name(address.substr(at + 1)))
    return make_error("A mail link must hold one plain address and nothing else.");
  return std::string(uri);
}

Status open_followed_link(platform::Launcher& launcher, std::string_view uri) {
  // Any scheme but mailto ends in checked_external_url, whose prefix test refuses it unless it is
  // http or https.
  Result<std::string> checked =
      uri.starts_with("mailto:") ? checked_mail_uri(uri) : checked_external_url(uri);
  if (!checked)
    return make_error(checked.error());
  // Handed over as one URI; no shell ever sees it.
  return launcher.open_uri(*checked);
}

std::vector<CommandEntry> machine_command_entries() {
  return {
      {"open_external_url", {{"url", ArgKind::Text}}, open_external_url},
      {"open_user_guide", {{"lang", ArgKind::Text}}, open_user_guide},
      {"get_installer_selected_language", {}, get_installer_selected_language},
  };
}

}  // namespace girandel::app
