#include "app/app_config.h"

namespace girandel::app {

platform::WindowDefinition main_window_definition() {
  platform::WindowDefinition definition;
  definition.label = "main";
  definition.page = "index.html";
  definition.title = std::string(kProductName);
  definition.inner_size = {800, 600};
  definition.visible = false;
  return definition;
}

// The page fetches from nothing but its own scheme and the update site (ui/src/windows/siteSettings.json).
// 'wasm-unsafe-eval' lets it compile WebAssembly (the export's solid library) and nothing else from text.
std::string_view content_security_policy() {
  return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob:; media-src 'self' blob:; worker-src 'self' blob:; "
         "connect-src 'self' https://www.velmira.example; font-src 'self' data:; object-src 'none'; base-uri 'none'; "
         "form-action 'none'; frame-ancestors 'none'";
}

}  // namespace girandel::app
