/*
 * Looks up each icon size in the asset table, decodes the PNG bytes in memory and hands the
 * resulting list to GTK in one call. A size that is absent or fails to decode is skipped and not
 * counted.
 */
#include "platform/gtk/window_icons.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/asset_server.h"

namespace girandel::platform::gtk {

namespace {

GdkPixbuf* decode_png(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader)
    return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    // The loader owns the pixbuf it returns, so a reference is taken here before the loader is
    // released.
    if (GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader))
      pixbuf = GDK_PIXBUF(g_object_ref(decoded));
  } else {
    // A loader must be closed before its last reference goes, even after a failed write.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

int set_default_window_icons(const AssetTable& assets) {
  GList* icons = nullptr;
  int found = 0;
  for (int size : kProductIconSizes) {
    auto served = serve_asset(assets, "/icons/girandel-" + std::to_string(size) + ".png");
    if (!served)
      continue;
    if (GdkPixbuf* pixbuf = decode_png(served->bytes)) {
      icons = g_list_append(icons, pixbuf);
      ++found;
    }
  }
  if (icons)
    gtk_window_set_default_icon_list(icons);  // GTK keeps its own references
  g_list_free_full(icons, g_object_unref);
  return found;
}

}  // namespace girandel::platform::gtk
