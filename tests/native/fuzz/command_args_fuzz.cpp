// Feeds arbitrary argument objects to the reader of every kind; it must answer, never crash,
// and the byte-buffer parser must read every kind exactly as the plain parser does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/args_parser.h"
#include "app/command_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using girandel::app::ArgKind;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto args = girandel::app::Json::parse(text, nullptr, false);
  const auto parsed = girandel::app::parse_command_args(text);
  if (args.is_discarded() != !parsed.ok()) std::abort();
  if (args.is_discarded()) return 0;
  const auto& fast = *parsed;
  for (ArgKind kind : {ArgKind::Text, ArgKind::OptionalText, ArgKind::Flag, ArgKind::U32,
                       ArgKind::U64, ArgKind::OptionalU64, ArgKind::U32List, ArgKind::ByteList,
                       ArgKind::OptionalTextList}) {
    const auto plain = girandel::app::read_arg(args, "fuzz", {"k", kind});
    const auto buffered = girandel::app::read_arg(fast, "fuzz", {"k", kind});
    if (plain.ok() != buffered.ok()) std::abort();
    if (plain.ok() ? !(*plain == *buffered) : plain.error() != buffered.error()) std::abort();
  }
  return 0;
}
