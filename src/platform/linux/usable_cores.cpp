/*
 * Counts the CPUs in the caller's affinity mask, or falls back to hardware_concurrency, whose 0
 * for "unknown" becomes 1.
 */
#include "platform/linux/usable_cores.h"

#include <sched.h>

#include <thread>

namespace girandel::platform::linux_impl {

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

}  // namespace girandel::platform::linux_impl
