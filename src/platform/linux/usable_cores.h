#pragma once

// The cores this process may run on (its CPU affinity), at least 1: what a pool of working
// threads should count on, which on a shared or restricted machine is fewer than it has.

namespace girandel::platform::linux_impl {

unsigned usable_cores();

}  // namespace girandel::platform::linux_impl
