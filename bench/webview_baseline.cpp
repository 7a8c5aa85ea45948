// The baseline for the desktop bench: a bare WebKit2GTK window loading a one-line page, shown
// when the page has loaded, with a message handler that echoes what it gets. Given a URL it loads
// that page instead (the CPU bench's bare three.js page).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

// The first 100 echoes are a warm-up outside the timing. The 2000 that follow are awaited one by
// one, so the result is the mean of a full round trip: 600 ms in all gives 0.3. It leaves the page
// through the document title.
const char* kPage = R"(<!doctype html><p>baseline</p><script>
const rounds = 2000;
const echo = (v) => window.webkit.messageHandlers.echo.postMessage(v);
window.addEventListener('load', async () => {
  await new Promise((r) => setTimeout(r, 300));
  for (let i = 0; i < 100; i += 1) await echo('"get_app_version"\n{}');
  const started = performance.now();
  for (let i = 0; i < rounds; i += 1) await echo('"get_app_version"\n{}');
  document.title = 'bench:' + JSON.stringify({ roundTripMs: (performance.now() - started) / rounds });
});
</script>)";

// Answers at once with the value it was sent, which settles the promise the page awaits. TRUE
// tells WebKit that the message was handled.
gboolean on_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                 gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

// Earlier load events, such as the commit, pass through here too and leave the window hidden.
void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
  if (event == WEBKIT_LOAD_FINISHED) gtk_widget_show_all(GTK_WIDGET(window));
}

// Copies the page's title to the window, so the measured figure can be read from outside the
// process. The title can be null, which becomes an empty one.
void on_title(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Baseline bench");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_window_maximize(GTK_WINDOW(window));
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(on_echo), nullptr);
  // The content manager can only be given while the view is constructed, hence g_object_new with
  // the property.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), window);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // gtk_init has already taken its own options out of argv, so what is left at index 1 is the URL.
  if (argc > 1)
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  else
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_main();
  return 0;
}
