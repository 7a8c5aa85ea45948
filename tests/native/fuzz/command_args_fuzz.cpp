// Feeds arbitrary argument objects to the reader of every kind; it must answer, never crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/command_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using girandel::app::ArgKind;
  const auto args = girandel::app::Json::parse(
      std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (args.is_discarded()) return 0;
  for (ArgKind kind : {ArgKind::Text, ArgKind::OptionalText, ArgKind::Flag, ArgKind::U32,
                       ArgKind::U64, ArgKind::OptionalU64, ArgKind::U32List, ArgKind::ByteList,
                       ArgKind::OptionalTextList}) {
    (void)girandel::app::read_arg(args, "fuzz", {"k", kind});
  }
  return 0;
}
