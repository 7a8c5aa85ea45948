#pragma once

// Everything the app reaches the machine through. The GTK layer fills it with real
// implementations, the tests with fakes; the app never owns these objects.

#include "platform/environment.h"
#include "platform/event_loop.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/task_dialog.h"
#include "platform/video_for_windows.h"
#include "platform/webm_writer.h"

namespace girandel::platform {

struct Platform {
  Shell& shell;
  EventLoop& loop;
  WorkerPool& pool;
  FileDialogs& dialogs;
  TaskDialog& task_dialog;
  Launcher& launcher;
  const Registry& registry;
  const Environment& environment;
  VideoForWindows& vfw;
  WebmWriters& webm;
  // The video sessions' blocking work, apart from `pool`.
  WorkerPool& video_pool;
};

}  // namespace girandel::platform
