/*
 * Puts byte lists together from parts that may arrive in any order. The first part of a parcel
 * reserves the whole list's memory, each part is then read straight to its offset, and the last
 * hands the buffer over. held_ is the sum of the totals of all parcels in the map, so whatever
 * adds or removes a parcel must adjust it too.
 */
#include "platform/gtk/byte_parcels.h"

#include <sys/mman.h>

#include <algorithm>

namespace girandel::platform::gtk {

namespace {

// Memory taken fresh costs a page fault per 4 KiB, a good part of a 50 MB list's whole trip on
// some machines; asking for huge pages makes that a few hundred. Only a hint.
void prefer_huge_pages(std::vector<uint8_t>& bytes) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(bytes.data());
  // Rounds inwards to whole 2 MiB blocks: a buffer from 3 to 13 MiB is advised from 4 to 12 MiB.
  // One that holds no whole block is left alone.
  const uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to = (start + bytes.capacity()) & ~(kHuge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

void ByteParcels::drop(const std::string& id) {
  auto found = parcels_.find(id);
  if (found == parcels_.end()) return;
  held_ -= found->second.total;
  parcels_.erase(found);
}

void ByteParcels::clear() {
  parcels_.clear();
  held_ = 0;
}

Result<std::optional<std::vector<uint8_t>>> ByteParcels::add(const BytePart& part, bool last,
                                                             const BodyReader& read) {
  auto found = parcels_.find(part.parcel);
  if (found == parcels_.end()) {
    // Subtracting cannot wrap, since held_ never exceeds max_held_, while adding the total to
    // held_ could overflow. The full size is charged now, before the bytes arrive.
    if (part.total > max_held_ - held_) return make_error("The byte list is larger than the program takes");
    Parcel parcel;
    parcel.total = part.total;
    parcel.bytes.reserve(part.total);
    // Must stand between reserve and resize: resize writes zeros over the buffer, and by then its
    // pages have been taken.
    prefer_huge_pages(parcel.bytes);
    parcel.bytes.resize(part.total);
    held_ += part.total;
    found = parcels_.emplace(part.parcel, std::move(parcel)).first;
  }
  Parcel& parcel = found->second;
  auto fail = [&](std::string text) -> Error {
    drop(part.parcel);
    return Error{std::move(text)};
  };
  if (parcel.total != part.total || part.offset > part.total)
    return fail("The parts of a byte list do not agree");

  size_t at = part.offset;
  for (;;) {
    // Once the part's room is full, one byte more is asked for, to tell a body that ends there
    // from one that runs past the list.
    uint8_t spare = 0;
    const bool room = at < part.total;
    auto got = read(room ? parcel.bytes.data() + at : &spare, room ? part.total - at : 1);
    if (!got) return fail(got.error());
    if (*got == 0) break;
    if (!room) return fail("The parts of a byte list do not agree");
    at += *got;
  }
  parcel.received += at - part.offset;
  // A part sent twice can push the count past the total, which ends the parcel.
  if (parcel.received > part.total) return fail("The parts of a byte list do not agree");
  if (!last) return std::optional<std::vector<uint8_t>>();
  if (parcel.received != part.total) return fail("The byte list arrived incomplete");
  // The buffer is moved out before drop erases the parcel. drop subtracts the stored total, not
  // the vector's size, so the emptied vector does not upset held_.
  std::vector<uint8_t> bytes = std::move(parcel.bytes);
  drop(part.parcel);
  return std::optional<std::vector<uint8_t>>(std::move(bytes));
}

}  // namespace girandel::platform::gtk
