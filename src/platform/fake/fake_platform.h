#pragma once

// Every fake in one place, wired into a Platform, for tests that need the whole app.

#include "platform/fake/fake_services.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_video.h"
#include "platform/platform.h"

namespace girandel::platform::fake {

struct FakePlatform {
  FakeShell shell;
  FakeEventLoop loop;
  FakeWorkerPool pool;
  FakeFileDialogs dialogs;
  FakeTaskDialog task_dialog;
  FakeLauncher launcher;
  FakeRegistry registry;
  FakeEnvironment environment;
  FakeVideoForWindows vfw;
  FakeWebmWriters webm;
  FakeWorkerPool video_pool;

  Platform platform() {
    return Platform{shell,    loop,     pool,        dialogs, task_dialog,
                    launcher, registry, environment, vfw,     webm, video_pool};
  }
  // Runs pool work and then what it posted back, until both are idle.
  void settle() {
    while (!pool.tasks.empty() || !video_pool.tasks.empty() || !loop.tasks.empty()) {
      pool.run_all();
      video_pool.run_all();
      loop.drain();
    }
  }
};

}  // namespace girandel::platform::fake
