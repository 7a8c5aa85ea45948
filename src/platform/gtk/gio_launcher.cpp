/*
 * Opens files and addresses with the desktop's default program; a path is first turned into a URI
 * and then takes the same road as any other URI.
 */
#include "platform/gtk/gio_launcher.h"

#include <gio/gio.h>

#include "platform/gtk/page_fonts.h"

namespace girandel::platform::gtk {

Status GioLauncher::open_uri(const std::string& uri) {
  GError* error = nullptr;
  GAppLaunchContext* context = g_app_launch_context_new();
  restore_launch_font_configuration(context);
  const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
  g_object_unref(context);
  if (!launched) {
    // The message is copied before g_clear_error frees it; without a GError the text names the
    // URI.
    std::string text = error ? error->message : "no application can open " + uri;
    g_clear_error(&error);
    return make_error(text);
  }
  return ok_status();
}

Status GioLauncher::open_file(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  Status status = open_uri(uri);
  g_free(uri);
  return status;
}

}  // namespace girandel::platform::gtk
