#include "platform/gtk/modal_dialogs.h"

#include <gtk/gtk.h>

namespace girandel::platform::gtk {

namespace {

bool ended = false;

}  // namespace

void end_modal_dialogs() {
  ended = true;
  // Held while they answer: an answer may destroy its dialog.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next)
    g_object_ref(item->data);
  for (GList* item = toplevels; item; item = item->next) {
    GtkWidget* widget = GTK_WIDGET(item->data);
    // gtk_dialog_run makes its dialog modal; its loop ends on any response.
    if (GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget) &&
        gtk_window_get_modal(GTK_WINDOW(widget))) {
      gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    }
  }
  g_list_free_full(toplevels, g_object_unref);
}

bool modal_dialogs_ended() {
  return ended;
}

}  // namespace girandel::platform::gtk
