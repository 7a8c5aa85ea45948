#include "app/app_config.h"

namespace girandel::app {

platform::WindowSpec main_window_spec() {
  platform::WindowSpec spec;
  spec.label = "main";
  spec.page = "index.html";
  spec.title = std::string(kProductName);
  spec.inner_size = {800, 600};
  spec.visible = false;
  return spec;
}

std::string_view content_security_policy() {
  return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob:; media-src 'self' blob:; worker-src 'self' blob:; "
         "connect-src 'self'; font-src 'self' data:; object-src 'none'; base-uri 'none'; "
         "form-action 'none'; frame-ancestors 'none'";
}

}  // namespace girandel::app
