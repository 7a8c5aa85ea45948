#include "platform/gtk/bridge_script.h"

namespace girandel::platform::gtk {

std::string_view bridge_init_script() {
  return R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.girandel;
  if (!handler || window.__GIRANDEL_SHELL__) return;
  const post = handler.postMessage.bind(handler);
  const invoke = (name, args) => {
    let message;
    try {
      const object = typeof args === 'object' && args !== null && !Array.isArray(args) ? args : {};
      // The name on a line of its own, so the native side reads the arguments' text only once.
      message = JSON.stringify(String(name)) + '\n' + JSON.stringify(object);
    } catch (error) {
      return Promise.reject(String(error && error.message ? error.message : error));
    }
    return post(message).then(
      (reply) => {
        const answer = JSON.parse(reply);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (error) => {
        throw String(error && error.message ? error.message : error);
      });
  };
  Object.defineProperty(window, '__GIRANDEL_SHELL__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();)JS";
}

}  // namespace girandel::platform::gtk
