// The desktop program: the app's logic and the video's over the GTK layer.

#include <gtk/gtk.h>

#include <cstdio>
#include <thread>

#include "app/app_config.h"
#include "app/dispatcher.h"
#include "app/machine_services.h"
#include "app/startup.h"
#include "platform/asset_table.h"
#include "platform/ffmpeg/lazy_ffmpeg.h"
#include "platform/files.h"
#include "platform/gtk/gio_launcher.h"
#include "platform/gtk/gtk_dialogs.h"
#include "platform/gtk/gtk_event_loop.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/page_fonts.h"
#include "platform/gtk/x264_settings_dialog.h"
#include "platform/linux/environment.h"
#include "platform/linux/ini_registry.h"
#include "platform/linux/thread_pool.h"
#include "platform/platform.h"
#include "program.h"

namespace girandel::generated {
const platform::AssetTable& asset_table();
}

namespace {

using namespace girandel;

// The user's file comes before the system-wide one; without a configuration folder only the latter
// is listed.
std::vector<std::string> registry_files(const platform::Environment& environment) {
  std::vector<std::string> files;
  if (auto config = environment.config_dir()) files.push_back(*config + "/girandel/registry.ini");
  files.push_back("/etc/girandel/registry.ini");
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ignore_file_size_limit_signal();
  // Before GTK and WebKit start, and before any thread: it sets the environment.
  platform::gtk::use_page_font_configuration();
  // Set before gtk_init, which otherwise takes the program name from argv[0].
  g_set_prgname(std::string(app::kPackageName).c_str());
  gtk_init(&argc, &argv);
  g_set_application_name(std::string(app::kProductName).c_str());

  platform::linux_impl::ProcessEnvironment environment;
  platform::linux_impl::IniRegistry registry(registry_files(environment));
  // Locals are destroyed in reverse order, so the loop outlives the pools, the shell and the
  // dialogs declared below it.
  platform::gtk::GtkEventLoop loop;
  // Declared before the pool, so work still running when the loop ends finishes with them alive.
  ProgramStates states;
  // The compressors and WebM writers; FFmpeg is loaded by the first video call, never at start.
  platform::ffmpeg::LazyFfmpeg video(
      platform::ffmpeg::ffmpeg_module_paths(environment.executable_path().value_or("")));
  // hardware_concurrency may return 0 when the count is unknown, so both pools keep at least two
  // threads. With 8 hardware threads this pool gets 8 and the video pool 4.
  platform::linux_impl::ThreadPool pool(std::max(2u, std::thread::hardware_concurrency()));
  // Declared after the pool: ended first, while what its work uses is still alive.
  platform::linux_impl::ThreadPool video_pool(std::max(2u, std::thread::hardware_concurrency() / 2));

  platform::gtk::ShellOptions options;
  // Only the address is handed over, so the table has to live as long as the shell uses it.
  options.assets = &generated::asset_table();
  options.content_security_policy = std::string(app::content_security_policy());
  if (const char* dump = g_getenv("GIRANDEL_MENU_DUMP")) options.menu_dump_path = dump;
  const char* page_console = g_getenv("GIRANDEL_PAGE_CONSOLE");
  // The variable must be set and not empty; any text turns the output on, even "0".
  options.page_console_to_stdout = page_console && *page_console;
  platform::gtk::GtkShell shell(std::move(options));
  // Looks the window up by label at each use, since no window exists yet when the dialogs are
  // constructed.
  auto lookup = [&shell](const std::string& label) { return shell.gtk_window(label); };
  platform::gtk::GtkFileDialogs dialogs(lookup);
  platform::gtk::GtkTaskDialog task_dialog(lookup);
  platform::gtk::GioLauncher launcher;
  video.set_settings_dialog([lookup](const platform::ffmpeg::X264Settings& current,
                                      const std::optional<std::string>& owner) {
    return platform::gtk::run_x264_settings_dialog(owner ? lookup(*owner) : nullptr, current);
  });

  // Members are filled by position. The two pools have the same type, so swapping them would
  // compile unnoticed; the one video object fills two members.
  platform::Platform platform{shell,    loop,     pool,        dialogs, task_dialog,
                              launcher, registry, environment, video,   video, video_pool};
  app::Dispatcher dispatcher(platform, states);
  add_program_commands(dispatcher, states);

  // Installed before the main window is created, so the page's first call already finds it. The
  // reply travels inside answer_page and is called whenever the dispatcher answers.
  shell.set_command_handler([&dispatcher](platform::gtk::CommandCall call,
                                          platform::gtk::CommandReply reply) {
    app::Caller caller{call.window_label, call.page_url};
    app::Reply answer_page([reply = std::move(reply)](app::Answer answer) {
      if (answer.ok) {
        // With the replace handler, invalid UTF-8 in a value becomes replacement characters; the
        // default handler would throw and leave the page without its answer.
        reply(true, answer.value.dump(-1, ' ', false, app::Json::error_handler_t::replace));
      } else {
        reply(false, answer.error);
      }
    });
    // A call with a bytes key carries binary data beside its JSON arguments; the bytes are moved
    // to the dispatcher under that key, not copied into the JSON.
    if (call.bytes_key) {
      dispatcher.dispatch(caller, call.name, std::string_view(call.args_json), *call.bytes_key,
                          std::move(call.bytes), std::move(answer_page));
    } else {
      dispatcher.dispatch(caller, call.name, std::string_view(call.args_json),
                          std::move(answer_page));
    }
  });
  // A link that cannot be opened is only reported on stderr; the program keeps running.
  shell.set_external_link_handler([&launcher](const std::string& uri) {
    if (auto opened = app::open_followed_link(launcher, uri); !opened)
      std::fprintf(stderr, "girandel: the link %s was not opened: %s\n", uri.c_str(),
                   opened.error().c_str());
  });
  shell.set_last_window_closed_handler([&loop] { (void)loop.request_exit(0); });

  // Created hidden; the set-up step sizes and maximizes it, frontend_ready shows it.
  if (auto created = shell.create_window(app::main_window_definition()); !created) {
    std::fprintf(stderr, "girandel: cannot create the main window: %s\n", created.error().c_str());
    return 1;
  }
  // Built after gtk_init, which removes the options it recognizes from argc and argv, so those are
  // not searched for a file to open.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // start_app only queues the set-up step, so this callback runs inside loop.run() and can end it
  // with a request. A window that could not be created is handled above by a plain return, as the
  // loop has not started yet.
  app::start_app(platform, states, args, [&loop](const std::string& error) {
    std::fprintf(stderr, "girandel: the application cannot run: %s\n", error.c_str());
    (void)loop.request_exit(101);
  });

  return loop.run();
}
