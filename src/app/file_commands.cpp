/*
 * Saves and opens files for the page, through a dialog or at a path it gives, and hands over the
 * file the program was launched with. Each dialog starts in the last folder used, and that folder
 * is updated once a file has been written, read or picked. A cancelled dialog is a normal answer,
 * null or false, not an error. The folder, the launch file and the granted save paths live in the
 * shared AppStates; the name, path and filter helpers at the end touch no state.
 */
#include "app/file_commands.h"

#include <span>

#include "app/text.h"
#include "platform/files.h"

namespace girandel::app {

namespace {

using platform::FileDialogRequest;
using platform::FileFilter;

// With no main window the dialog is requested without an owner instead of failing.
std::optional<std::string> dialog_owner(platform::Shell& shell) {
  if (shell.window_exists("main")) return std::string("main");
  return std::nullopt;
}

FileDialogRequest dialog_request(CommandContext& c, std::string proposed_name,
                                 std::vector<FileFilter> filters) {
  FileDialogRequest request;
  request.start_dir = last_dialog_dir(c.states, c.platform.environment);
  request.proposed_name = std::move(proposed_name);
  request.filters = std::move(filters);
  request.owner_label = dialog_owner(c.platform.shell);
  return request;
}

Json opened_file_json(const OpenedFile& file) {
  Json out = Json::object();
  out["path"] = file.path;
  out["content"] = file.content;
  return out;
}

Result<Json> save_text_file_dialog(CommandContext& c, const std::vector<ArgValue>& v) {
  auto request = dialog_request(c, file_name_or_default(text_arg(v, 0), kDefaultProjectName),
                                {FileFilter{"Arquivo do Girandel", {"girx"}}});
  const auto path = c.platform.dialogs.save(request);
  if (!path) return Json(nullptr);
  // The folder is remembered only after this succeeds, so a failed save does not change where the
  // next dialog starts.
  if (auto written = platform::write_file_replacing(*path, std::string_view(text_arg(v, 1)));
      !written)
    return Error{written.error()};
  remember_dialog_dir(c.states, *path);
  // Linux paths may hold any bytes, but JSON text must be UTF-8. Only the answer is converted; the
  // file and the remembered folder use the path as chosen.
  return Json(platform::to_valid_utf8(*path));
}

Result<Json> save_text_file_to_path(CommandContext& c, const std::vector<ArgValue>& v) {
  const std::string& path = text_arg(v, 0);
  if (auto written = platform::write_file_replacing(path, std::string_view(text_arg(v, 1)));
      !written)
    return Error{written.error()};
  remember_dialog_dir(c.states, path);
  return Json(true);
}

// A view into the argument list, not a copy; it is valid only as long as `v` is.
std::span<const uint8_t> bytes_arg(const std::vector<ArgValue>& v, size_t i) {
  return std::get<std::vector<uint8_t>>(v[i]);
}

Result<Json> save_binary_file_dialog(CommandContext& c, const std::vector<ArgValue>& v) {
  // The bytes take position 1 here, so the filter name and extensions are at 2 and 3. The pick
  // command has no bytes and reads them at 1 and 2.
  auto request = dialog_request(c, file_name_or_default(text_arg(v, 0), kDefaultBinaryName),
                                binary_dialog_filters(optional_text_arg(v, 2),
                                                      optional_list_arg(v, 3)));
  const auto path = c.platform.dialogs.save(request);
  if (!path) return Json(false);
  if (auto written = platform::write_file_replacing(*path, bytes_arg(v, 1)); !written)
    return Error{written.error()};
  remember_dialog_dir(c.states, *path);
  return Json(true);
}

// Writes nothing: it answers the chosen path, or null on cancel, and records the grant for a later
// write.
Result<Json> pick_binary_file_save_path_dialog(CommandContext& c, const std::vector<ArgValue>& v) {
  auto request = dialog_request(c, file_name_or_default(text_arg(v, 0), kDefaultBinaryName),
                                binary_dialog_filters(optional_text_arg(v, 1),
                                                      optional_list_arg(v, 2)));
  const auto path = c.platform.dialogs.save(request);
  if (!path) return Json(nullptr);
  remember_dialog_dir(c.states, *path);
  // If the conversion changes the path, the text no longer names the chosen file. It is still
  // answered, but the comparison below keeps it from being granted.
  std::string answered = platform::to_valid_utf8(*path);
  // Only a path the user chose here may be written by a video session later.
  if (answered == *path) c.states.granted_save_paths.grant(answered);
  return Json(std::move(answered));
}

Result<Json> save_binary_file_to_path(CommandContext& c, const std::vector<ArgValue>& v) {
  const std::string& path = text_arg(v, 0);
  if (auto written = platform::write_file_replacing(path, bytes_arg(v, 1)); !written)
    return Error{written.error()};
  remember_dialog_dir(c.states, path);
  return Json(true);
}

Result<Json> open_text_file_dialog(CommandContext& c, const std::vector<ArgValue>&) {
  auto request = dialog_request(
      c, "", {FileFilter{"Girandel", {"girx"}}, FileFilter{"JSON", {"json"}},
              FileFilter{"Text", {"txt"}}});
  const auto path = c.platform.dialogs.open(request);
  if (!path) return Json(nullptr);
  auto content = platform::read_text_file(*path, kMaxProjectFileBytes);
  if (!content) return Error{content.error()};
  remember_dialog_dir(c.states, *path);
  return opened_file_json(OpenedFile{platform::to_valid_utf8(*path), std::move(*content)});
}

Result<Json> take_launch_open_file(CommandContext& c, const std::vector<ArgValue>&) {
  auto taken = c.states.launch_file.with_lock([](PendingLaunchOpenFile& s) {
    // Moving from an optional leaves it engaged with an emptied value, so the reset is what makes
    // a second call answer null.
    auto file = std::move(s.file);
    s.file.reset();
    return file;
  });
  // Two layers: the outer one is empty when the lock failed, the inner one when there is no file
  // waiting.
  if (!taken) return make_error("Failed to lock launch open file state.");
  if (!*taken) return Json(nullptr);
  return opened_file_json(**taken);
}

}  // namespace

std::string default_dialog_dir(const platform::Environment& environment) {
  if (auto desktop = environment.desktop_dir(); desktop && !desktop->empty()) return *desktop;
  // A relative path, so it depends on the working directory of the process.
  return "./Desktop";
}

// The folder is copied out under the lock, so no reference to the shared state escapes. A failed
// lock falls back to the default, like an empty folder.
std::string last_dialog_dir(AppStates& states, const platform::Environment& environment) {
  auto dir = states.dialog_dir.with_lock([](LastDialogDir& s) { return s.dir; });
  // Empty only when start-up has not set it yet.
  if (!dir || dir->empty()) return default_dialog_dir(environment);
  return *dir;
}

// Works on the text alone and never looks at the disk. "/a/b/" gives "/a", "/a//b" also gives
// "/a", and "/b" gives "/". The root and an empty path have no parent and give nothing.
std::optional<std::string> parent_folder(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.empty() || path == "/") return std::nullopt;
  const auto slash = path.rfind('/');
  // A bare file name gives an empty string, which is distinct from the nothing returned for the
  // root.
  if (slash == std::string_view::npos) return std::string();
  std::string_view parent = path.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  // The only slash was the leading one, so cutting before it left nothing; the parent is the root
  // itself.
  if (parent.empty()) return std::string("/");
  return std::string(parent);
}

void remember_dialog_dir(AppStates& states, const std::string& path) {
  const auto parent = parent_folder(path);
  // A bare name or the root says nothing about a folder, so the earlier one is kept.
  if (!parent || parent->empty()) return;
  // A poisoned lock leaves the folder at its default for the rest of the run.
  (void)states.dialog_dir.update([&](LastDialogDir& s) { s.dir = *parent; });
}

// Replaces byte for byte, so the length stays the same: "a/b:c" becomes "a_b_c". Bytes of
// multi-byte UTF-8 characters are all above the ASCII range and cannot match a case here.
std::string sanitize_file_name_chars(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    switch (ch) {
      case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        ch = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

std::string file_name_or_default(std::string_view name, std::string_view fallback) {
  std::string cleaned = sanitize_file_name_chars(name);
  if (trim_white_space(cleaned).empty()) return std::string(fallback);
  return cleaned;
}

// " .tar.gz " becomes "tar.gz", since only leading dots are removed, and "..." is dropped. Order
// and duplicates are kept, so the result may be shorter than the input or empty.
std::vector<std::string> normalize_filter_extensions(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const std::string& raw : list) {
    std::string_view extension = trim_white_space(raw);
    while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    if (!extension.empty()) out.emplace_back(extension);
  }
  return out;
}

std::vector<FileFilter> binary_dialog_filters(const std::optional<std::string>& name,
                                              const std::optional<std::vector<std::string>>& list) {
  // A filter needs both a name that is not blank and at least one usable extension. Otherwise the
  // list is empty and the dialog is requested with no filter, not refused.
  if (!name || !list || trim_white_space(*name).empty()) return {};
  auto extensions = normalize_filter_extensions(*list);
  if (extensions.empty()) return {};
  return {FileFilter{*name, std::move(extensions)}};
}

// The order of the rules fixes the positions the bodies read, so a rule moved or inserted here
// needs the same change in its body. The keys must match the page's member names exactly.
std::vector<CommandEntry> file_command_entries() {
  using K = ArgKind;
  return {
      {"save_text_file_dialog", {{"fileName", K::Text}, {"content", K::Text}},
       save_text_file_dialog},
      {"save_text_file_to_path", {{"path", K::Text}, {"content", K::Text}},
       save_text_file_to_path},
      {"save_binary_file_dialog",
       {{"fileName", K::Text}, {"bytes", K::ByteList}, {"filterName", K::OptionalText},
        {"filterExtensions", K::OptionalTextList}},
       save_binary_file_dialog},
      {"save_binary_file_to_path", {{"path", K::Text}, {"bytes", K::ByteList}},
       save_binary_file_to_path},
      {"pick_binary_file_save_path_dialog",
       {{"fileName", K::Text}, {"filterName", K::OptionalText},
        {"filterExtensions", K::OptionalTextList}},
       pick_binary_file_save_path_dialog},
      {"open_text_file_dialog", {}, open_text_file_dialog},
      {"take_launch_open_file", {}, take_launch_open_file},
  };
}

}  // namespace girandel::app
