/*
 * Compresses the runs of a stream on several threads and writes their packets in frame order.
 * write_runs() starts the workers; each opens its own encoder, asks for its pictures one by one
 * and gives the packets to the shared PacketOrder. That class writes the packet whose turn it is
 * and keeps early ones for later. Any failure is recorded there, and the workers stop when they
 * next look.
 */
#include "platform/ffmpeg/run_writer.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace girandel::platform::ffmpeg {

namespace {

// The packets of all workers, into the file in frame order.
class PacketOrder {
 public:
  PacketOrder(EncodingPipeline& pipeline, size_t budget) : pipeline_(pipeline), budget_(budget) {}
  ~PacketOrder() {
    for (auto& entry : early_) av_packet_free(&entry.second);
  }

  // Takes the packet of frame `position`; false once the writing has failed.
  bool put(int64_t position, AVPacket* packet) {
    std::unique_lock lock(mutex_);
    const size_t size = static_cast<size_t>(std::max(packet->size, 0));
    // The packet next in turn passes whatever its size. Held to the budget too, it could wait
    // forever behind later packets that only it can release. With a budget of 100 and 80 bytes
    // kept, an early packet of 30 waits.
    turn_.wait(lock, [&] { return failed_ || position == next_ || early_bytes_ + size <= budget_; });
    if (failed_) return false;
    if (position != next_) {
      AVPacket* kept = av_packet_alloc();
      if (kept == nullptr) return fail_locked(kAviErrMemory);
      // Moving the reference leaves the encoder's own packet blank for its next use.
      av_packet_move_ref(kept, packet);
      early_.emplace(position, kept);
      early_bytes_ += size;
      return true;
    }
    if (!pipeline_.write_packet(packet)) return fail_locked(kAviErrFileWrite);
    ++next_;
    // The map is sorted, so this stops at the first gap: after frame 4 is written with 5, 6 and 8
    // kept, 5 and 6 go out and 8 stays.
    for (auto it = early_.begin(); it != early_.end() && it->first == next_; it = early_.erase(it)) {
      early_bytes_ -= static_cast<size_t>(std::max(it->second->size, 0));
      const bool written = static_cast<bool>(pipeline_.write_packet(it->second));
      av_packet_free(&it->second);
      if (!written) {
        early_.erase(it);
        return fail_locked(kAviErrFileWrite);
      }
      ++next_;
    }
    // Both the new turn and the freed bytes may let a waiting worker go on.
    turn_.notify_all();
    return true;
  }

  void fail(HResult hr) {
    std::lock_guard lock(mutex_);
    fail_locked(hr);
  }
  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  // The first failure, else kAviOk when `count` frames were written.
  HResult result(int64_t count) {
    std::lock_guard lock(mutex_);
    if (failed_) return failure_;
    return next_ == count ? kAviOk : kAviErrInternal;
  }

 private:
  // The caller holds mutex_. Only the first failure's code is kept, and waiting workers are woken
  // so that they see it and leave.
  bool fail_locked(HResult hr) {
    if (!failed_) {
      failed_ = true;
      failure_ = hr;
    }
    turn_.notify_all();
    return false;
  }

  EncodingPipeline& pipeline_;
  const size_t budget_;
  std::mutex mutex_;
  std::condition_variable turn_;
  // Packets owned here until their turn, by frame number; the keys are above next_ whenever the
  // lock is free.
  std::map<int64_t, AVPacket*> early_;
  size_t early_bytes_ = 0;
  // The frame to be written next, which is also the number written so far.
  int64_t next_ = 0;
  bool failed_ = false;
  HResult failure_ = kAviOk;
};

// With runs of 30, 100 frames and 2 workers, worker 0 takes frames 0-29 and 60-89, worker 1 takes
// 30-59 and 90-99.
void write_worker_runs(EncodingPipeline& pipeline, PacketOrder& order, int32_t count,
                       unsigned worker, unsigned workers, const RunPicture& picture) {
  const int64_t run_length = pipeline.setup().run_length;
  auto encoder = pipeline.open_encoder();
  if (!encoder) return order.fail(kAviErrBadFormat);
  bool fresh = true;
  for (int64_t run = worker; run * run_length < count; run += workers) {
    if (!fresh && !(*encoder)->restart()) return order.fail(kAviErrMemory);
    fresh = false;
    const int64_t end = std::min<int64_t>(count, (run + 1) * run_length);
    for (int64_t position = run * run_length; position < end; ++position) {
      if (order.failed()) return;
      const uint8_t* top = nullptr;
      int stride = 0;
      if (HResult hr = picture(worker, static_cast<int32_t>(position), top, stride); hr != kAviOk)
        return order.fail(hr);
      int packets = 0;
      // Tells a refusal by put(), whose cause is already recorded, from an encoder error that
      // still has to be reported.
      bool stopped = false;
      auto encoded = (*encoder)->encode(top, stride, position, [&](AVPacket* packet) -> Status {
        ++packets;
        if (order.put(packet->pts, packet)) return ok_status();
        av_packet_unref(packet);
        stopped = true;
        return make_error("stopped");
      });
      if (stopped) return;
      // One packet a frame, or the order would wait for one that never comes.
      if (!encoded || packets != 1) return order.fail(kAviErrFileWrite);
    }
  }
}

}  // namespace

HResult write_runs(EncodingPipeline& pipeline, int32_t count, unsigned workers,
                   const RunPicture& picture, size_t early_bytes_budget) {
  const int64_t run_length = pipeline.setup().run_length;
  if (run_length <= 0 || count < 0) return kAviErrUnsupported;
  const int64_t runs = (int64_t{count} + run_length - 1) / run_length;
  // No more workers than runs: 45 frames in runs of 30 make 2 runs, so 8 workers become 2. No
  // frames still get one worker, which opens an encoder and writes nothing.
  workers = static_cast<unsigned>(std::clamp<int64_t>(workers, 1, std::max<int64_t>(runs, 1)));
  PacketOrder order(pipeline, early_bytes_budget);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    try {
      threads.emplace_back(write_worker_runs, std::ref(pipeline), std::ref(order), count, w,
                           workers, std::cref(picture));
    } catch (const std::system_error&) {
      // The frames of a worker that did not start would never come, so the started ones are told
      // to stop rather than wait for them.
      order.fail(kAviErrMemory);
      break;
    }
  }
  // The workers hold references to order and picture, so they must all end before this function
  // returns.
  for (auto& thread : threads) thread.join();
  return order.result(count);
}

}  // namespace girandel::platform::ffmpeg
