/*
 * Passes fixed-size messages between two threads through a pair of rings. ScheduleWork copies a
 * job into one and posts the semaphore; Loop wakes, and RunJobs hands the job to the plug-in's
 * work, whose answers go through Respond into the other ring until DeliverResponses takes them.
 * Start must succeed before jobs are scheduled, as it makes the semaphore they post.
 */
#include "lv2/own_worker.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace lv2plugin {

bool OwnWorker::Queue::Push(uint32_t size, const void* data) {
  const uint32_t write = write_.load(std::memory_order_relaxed);
  // The counts run freely and wrap, and unsigned subtraction still gives the fill: write 2 less
  // read 4294967282 is 16, full.
  if (size > sizeof messages_[0].data ||
      write - read_.load(std::memory_order_acquire) == kCapacity) {
    return false;
  }
  Message& message = messages_[write % kCapacity];
  message.size = size;
  std::memcpy(message.data, data, size);
  // Release makes the copied message visible to a reader that sees the new count.
  write_.store(write + 1, std::memory_order_release);
  return true;
}

bool OwnWorker::Queue::Pop(Message* message) {
  const uint32_t read = read_.load(std::memory_order_relaxed);
  if (read == write_.load(std::memory_order_acquire)) return false;
  *message = messages_[read % kCapacity];
  // Advanced only after the copy, since the writer may then reuse the slot.
  read_.store(read + 1, std::memory_order_release);
  return true;
}

OwnWorker::OwnWorker(const LV2_Worker_Interface* worker, LV2_Handle instance)
    : worker_(worker), instance_(instance), schedule_{this, ScheduleWork} {}

OwnWorker::~OwnWorker() {
  if (thread_.joinable()) {
    // Set before the post, so that the woken thread finds it.
    stopping_.store(true, std::memory_order_release);
    sem_post(&wake_);
    thread_.join();
  }
  // An answer may ask for more work (a design replaced is retired): until both queues are empty.
  while (RunJobs() || DeliverResponses()) {
  }
  // Destroyed last, because work scheduled while draining still posts it.
  if (wakeMade_) sem_destroy(&wake_);
}

bool OwnWorker::Start() noexcept {
  wakeMade_ = sem_init(&wake_, 0, 0) == 0;
  if (!wakeMade_) return false;
  try {
    thread_ = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool OwnWorker::DeliverResponses() noexcept {
  bool delivered = false;
  Message response;
  while (responses_.Pop(&response)) {
    worker_->work_response(instance_, response.size, response.data);
    delivered = true;
  }
  return delivered;
}

void OwnWorker::Loop() {
  while (!stopping_.load(std::memory_order_acquire)) {
    // A signal handled on this thread ends the wait early; the jobs are looked at either way.
    if (sem_wait(&wake_) != 0 && errno != EINTR) return;
    // One wake may empty the queue, so later posts can find nothing to run.
    RunJobs();
  }
}

bool OwnWorker::RunJobs() {
  bool ran = false;
  Message job;
  while (jobs_.Pop(&job)) {
    worker_->work(instance_, Respond, this, job.size, job.data);
    ran = true;
  }
  return ran;
}

LV2_Worker_Status OwnWorker::ScheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                          const void* data) {
  OwnWorker* self = static_cast<OwnWorker*>(handle);
  if (!self->jobs_.Push(size, data)) return LV2_WORKER_ERR_NO_SPACE;
  sem_post(&self->wake_);
  return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status OwnWorker::Respond(LV2_Worker_Respond_Handle handle, uint32_t size,
                                     const void* data) {
  OwnWorker* self = static_cast<OwnWorker*>(handle);
  return self->responses_.Push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

}  // namespace lv2plugin
