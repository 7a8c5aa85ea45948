// Arbitrary argument text for set_native_menu_stage_ids, through the whole dispatcher over the
// fakes, up to the size of a project's text: one answer always, a refused call changes nothing,
// and what is stored is a normalised list within the bound.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/dispatcher.h"
#include "app/native_menu.h"
#include "platform/fake/fake_platform.h"

namespace {

bool normalised(const std::vector<uint32_t>& ids) {
  return ids.size() <= girandel::app::kMaxMenuStageIds &&
         std::find(ids.begin(), ids.end(), 0u) == ids.end() &&
         std::adjacent_find(ids.begin(), ids.end(),
                            [](uint32_t a, uint32_t b) { return a >= b; }) == ids.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace girandel;
  platform::fake::FakePlatform fake;
  fake.shell.add_window("main", {});
  platform::Platform p = fake.platform();
  app::AppStates states;
  app::Dispatcher dispatcher(p, states);

  int answers = 0;
  app::Answer got;
  dispatcher.dispatch({"main", "girandel://localhost/index.html"}, "set_native_menu_stage_ids",
                      std::string_view(reinterpret_cast<const char*>(data), size),
                      app::Reply([&](app::Answer a) {
                        ++answers;
                        got = std::move(a);
                      }));
  fake.settle();
  if (answers != 1) std::abort();

  const auto menu = states.menu.with_lock([](app::NativeMenu& s) { return s; });
  if (!menu || !normalised(menu->stage_ids) || !normalised(menu->add_planet_enabled_stage_ids))
    std::abort();
  for (uint32_t id : menu->add_planet_enabled_stage_ids) {
    if (!std::binary_search(menu->stage_ids.begin(), menu->stage_ids.end(), id)) std::abort();
  }
  const size_t built = fake.shell.installed_menus.size();
  if (!got.ok) {
    // Refused: the start values stay and no menu is built.
    const app::NativeMenu start;
    if (built != 0 || menu->stage_ids != start.stage_ids ||
        menu->add_planet_enabled_stage_ids != start.add_planet_enabled_stage_ids)
      std::abort();
    return 0;
  }
  if (!got.value.is_boolean() || built != (got.value.get<bool>() ? 1u : 0u)) std::abort();
  return 0;
}
