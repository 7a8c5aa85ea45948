/*
 * Builds GTK menu widgets from the menu model by walking its entries, and can write finished
 * widgets back out as text. An item that can be chosen carries a record with its id and a share of
 * the bar's one handler; activating it passes the id to that handler.
 */
#include "platform/gtk/gtk_menu.h"

#include <gtk/gtk.h>

#include <memory>

namespace girandel::platform::gtk {

namespace {

using Activate = std::function<void(const std::string&)>;

struct ItemData {
  std::string id;
  // Shared by the items of one bar, and by a running call, so the handler outlives the destruction
  // of the bar it was built for.
  std::shared_ptr<Activate> on_activate;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<ItemData*>(data);
  // Copy first: the handler may rebuild the menu and so destroy this item.
  const std::string id = item->id;
  auto on_activate = item->on_activate;
  (*on_activate)(id);
}

// GLib calls this when the signal connection goes, as it does with the widget, so the record needs
// no other owner.
void free_item_data(gpointer data, GClosure*) { delete static_cast<ItemData*>(data); }

void append_entries(GtkMenuShell* shell, const std::vector<MenuEntry>& entries,
                    const std::shared_ptr<Activate>& on_activate) {
  for (const MenuEntry& entry : entries) {
    GtkWidget* widget = nullptr;
    switch (entry.kind) {
      case MenuEntry::Kind::Separator:
        widget = gtk_separator_menu_item_new();
        break;
      case MenuEntry::Kind::Item:
        widget = gtk_menu_item_new_with_mnemonic(mnemonic_label(entry.label).c_str());
        g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activate),
                              new ItemData{entry.id, on_activate}, free_item_data,
                              GConnectFlags(0));
        break;
      case MenuEntry::Kind::Submenu: {
        widget = gtk_menu_item_new_with_mnemonic(mnemonic_label(entry.label).c_str());
        GtkWidget* submenu = gtk_menu_new();
        // The same handler is passed down, so items at any depth report to one place.
        append_entries(GTK_MENU_SHELL(submenu), entry.children, on_activate);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
        break;
      }
    }
    gtk_widget_set_sensitive(widget, entry.enabled);
    gtk_menu_shell_append(shell, widget);
  }
}

void describe(GtkWidget* shell, int depth, std::string& out) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* node = children; node; node = node->next) {
    GtkWidget* child = GTK_WIDGET(node->data);
    out.append(static_cast<size_t>(depth) * 2, ' ');
    if (GTK_IS_SEPARATOR_MENU_ITEM(child)) {
      out += "---\n";
      continue;
    }
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(child));
    out += label ? label : "";
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(child));
    // The arrow is left out at depth 0, where entries are the bar's own menus: "File" there, but "
    // Export >" one level down.
    if (submenu && depth > 0) out += " >";
    if (!gtk_widget_get_sensitive(child)) out += " [off]";
    out += '\n';
    if (submenu) describe(submenu, depth + 1, out);
  }
  // Frees only the list; the widgets in it still belong to their container.
  g_list_free(children);
}

}  // namespace

GtkWidget* build_menu_bar(const MenuBar& menu, Activate on_activate) {
  GtkWidget* bar = gtk_menu_bar_new();
  append_entries(GTK_MENU_SHELL(bar), menu.menus,
                 std::make_shared<Activate>(std::move(on_activate)));
  // The bar still has its floating reference, which the container it is packed into takes over.
  return bar;
}

std::string describe_menu_bar(GtkWidget* menu_bar) {
  std::string out;
  if (menu_bar) describe(menu_bar, 0, out);
  return out;
}

}  // namespace girandel::platform::gtk
