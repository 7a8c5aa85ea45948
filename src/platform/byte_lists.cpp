#include "platform/byte_lists.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace girandel::platform {

namespace {

constexpr const char* kDisagree = "The parts of a byte list do not agree";
constexpr const char* kTwice = "A part of a byte list came twice or overlaps another";
constexpr const char* kTooMuch = "The byte lists on their way are more than the program takes";

// Memory taken fresh costs a page fault per 4 KiB, a good part of a 50 MB list's whole trip on
// some machines; asking for huge pages makes that a few hundred. Only a hint.
void prefer_huge_pages(std::vector<uint8_t>& bytes) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(bytes.data());
  const uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to = (start + bytes.capacity()) & ~(kHuge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

void ByteLists::drop(std::map<Key, List>::iterator found) {
  held_ -= found->second.bytes.size();
  lists_.erase(found);
}

void ByteLists::drop_owner(const std::string& owner) {
  for (auto it = lists_.lower_bound({owner, std::string()});
       it != lists_.end() && it->first.first == owner;) {
    drop(it++);
  }
}

void ByteLists::drop_stalled(Clock::time_point now) {
  for (auto it = lists_.begin(); it != lists_.end();) {
    if (now - it->second.last_part > limits_.stall) drop(it++);
    else ++it;
  }
}

Result<ByteLists::List*> ByteLists::list_for(const Key& key, size_t total, Clock::time_point now) {
  auto found = lists_.find(key);
  if (found != lists_.end()) return &found->second;
  if (lists_.size() >= limits_.max_lists) return make_error("Too many byte lists are on their way");
  if (total > limits_.max_bytes) return make_error("The byte list is larger than the program takes");
  List list;
  list.total = total;
  list.last_part = now;
  // Only reserved: a list holds memory as its parts reach into it, so a list declared large
  // and never sent costs nothing and blocks no other.
  try {
    list.bytes.reserve(total);
  } catch (const std::bad_alloc&) {
    return make_error(kTooMuch);
  }
  prefer_huge_pages(list.bytes);
  return &lists_.emplace(key, std::move(list)).first->second;
}

Result<size_t> ByteLists::fill(List& list, const BytePart& part, const BodyReader& read) {
  if (list.total != part.total || part.offset > part.total) return make_error(kDisagree);
  // The first range after the part's start, and the one before it, which must end at or
  // before that start.
  auto next = list.covered.upper_bound(part.offset);
  if (next != list.covered.begin() && std::prev(next)->second > part.offset) return make_error(kTwice);
  const size_t until_covered = next == list.covered.end() ? list.total : next->first;
  const size_t room_end = std::min({list.total, until_covered, part.offset + limits_.max_part});

  if (room_end > list.bytes.size()) {
    const size_t growth = room_end - list.bytes.size();
    if (growth > limits_.max_bytes - held_) return make_error(kTooMuch);
    list.bytes.resize(room_end);  // within the reserve: nothing moves
    held_ += growth;
  }
  size_t at = part.offset;
  for (;;) {
    uint8_t spare = 0;
    const bool room = at < room_end;
    auto got = read(room ? list.bytes.data() + at : &spare, room ? room_end - at : 1);
    if (!got) return make_error(got.error());
    if (*got == 0) break;
    if (!room) return make_error(room_end == until_covered && room_end < list.total ? kTwice : kDisagree);
    at += *got;
  }
  if (at == part.offset) return size_t{0};

  // Joined with the ranges it touches, so a whole list is one range.
  size_t start = part.offset;
  size_t end = at;
  if (next != list.covered.begin() && std::prev(next)->second == start) {
    start = std::prev(next)->first;
    list.covered.erase(std::prev(next));
  }
  if (next != list.covered.end() && next->first == end) {
    end = next->second;
    list.covered.erase(next);
  }
  list.covered.emplace(start, end);
  return at - part.offset;
}

Result<std::optional<std::vector<uint8_t>>> ByteLists::add(const std::string& owner,
                                                           const BytePart& part, bool last,
                                                           const BodyReader& read,
                                                           Clock::time_point now) {
  drop_stalled(now);
  const Key key{owner, part.list};
  auto list = list_for(key, part.total, now);
  if (!list) return Error{list.error()};
  auto filled = fill(**list, part, read);
  // Only the last part of an empty list is empty: no other keeps a list from stalling.
  if (filled && *filled == 0 && !(last && part.total == 0)) filled = make_error(kDisagree);
  if (!filled) {
    drop(lists_.find(key));
    return Error{filled.error()};
  }
  (*list)->last_part = now;
  if (!last) return std::optional<std::vector<uint8_t>>();
  auto found = lists_.find(key);
  const auto& covered = found->second.covered;
  const bool whole = part.total == 0 || (covered.size() == 1 && covered.begin()->first == 0 &&
                                         covered.begin()->second == part.total);
  if (!whole) {
    drop(found);
    return make_error("The byte list arrived incomplete");
  }
  std::vector<uint8_t> bytes = std::move(found->second.bytes);
  held_ -= bytes.size();
  found->second.bytes.clear();
  lists_.erase(found);
  return std::optional<std::vector<uint8_t>>(std::move(bytes));
}

}  // namespace girandel::platform
