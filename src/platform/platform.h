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
};

}  // namespace girandel::platform
