// A worker of the plug-in's own, for hosts that offer none (lv2apply, ecasound, lv2bench): the
// worker extension's schedule, answered on a thread it starts, so that run() never designs,
// whatever the host. run() and the thread meet only in two queues of fixed size, each with one
// writer and one reader, and a semaphore that run() posts for each job it queues: the audio
// thread locks, allocates and waits for nothing, and the thread sleeps until a job comes.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/worker/worker.h>
#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace lv2plugin {

class OwnWorker {
 public:
  // `worker` is the plug-in's own interface, called for `instance`; both outlive this object.
  OwnWorker(const LV2_Worker_Interface* worker, LV2_Handle instance);
  // Stops the thread, then runs the jobs still queued and hands back their answers, so that
  // nothing scheduled is lost. Not in the audio thread.
  ~OwnWorker();
  OwnWorker(const OwnWorker&) = delete;
  OwnWorker& operator=(const OwnWorker&) = delete;

  // Starts the thread; false when it could not be started. Not in the audio thread; once.
  bool Start() noexcept;
  // The schedule the plug-in uses as a host's: schedule_work queues a job without waiting.
  const LV2_Worker_Schedule* Schedule() const { return &schedule_; }
  // In the audio thread, from run(): the answers so far, to work_response; true when there was
  // one.
  bool DeliverResponses() noexcept;

 private:
  // One job or answer, as the worker extension passes them: at most 64 bytes.
  struct Message {
    uint32_t size = 0;
    unsigned char data[64] = {};
  };
  // A ring with one writer and one reader.
  class Queue {
   public:
    bool Push(uint32_t size, const void* data);  // false when full or too large
    bool Pop(Message* message);                  // false when empty
   private:
    static constexpr uint32_t kCapacity = 16;
    Message messages_[kCapacity];
    std::atomic<uint32_t> read_{0};   // count of messages taken, written by the reader
    std::atomic<uint32_t> write_{0};  // count of messages put, written by the writer
  };

  static LV2_Worker_Status ScheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                        const void* data);
  static LV2_Worker_Status Respond(LV2_Worker_Respond_Handle handle, uint32_t size,
                                   const void* data);
  void Loop();
  // Runs every queued job; true when there was one.
  bool RunJobs();

  const LV2_Worker_Interface* worker_;
  LV2_Handle instance_;
  LV2_Worker_Schedule schedule_;
  Queue jobs_;       // written by run(), read by the thread
  Queue responses_;  // written by the thread, read by run()
  // Posted once for each job queued and once to stop; the thread waits on it. sem_post, from
  // run(), neither locks nor waits.
  sem_t wake_;
  bool wakeMade_ = false;  // wake_ initialised, by Start
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace lv2plugin
