/*
 * Lets a test play the machine: it sets public fields before a call and reads what was recorded
 * after it. Work given to the loop or the pool only queues up, and runs on the thread that calls
 * drain() or run_all(), so the test decides when each step happens. Nothing is locked, so calls
 * belong on one thread. The dialogs answer at once, but first call while_open, where a test can do
 * what would happen behind an open dialog.
 */
#pragma once

// Small fakes of the machine's services: each records what it was asked and answers what the
// test queued.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/environment.h"
#include "platform/event_loop.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/registry.h"
#include "platform/task_dialog.h"

namespace girandel::platform::fake {

// Posted tasks wait until the test runs them, as a real loop runs them later.
class FakeEventLoop : public EventLoop {
 public:
  void post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  Status request_exit(int code) override {
    // Recorded before the check, so a test also sees an exit asked of a loop that is gone.
    exit_requests.push_back(code);
    if (gone) return make_error("event loop is gone");
    return ok_status();
  }
  // Runs every posted task, including those posted while running.
  void drain() {
    while (!tasks.empty()) {
      // Taken off the queue before it runs: the task may post more, or call drain() itself, and
      // must not be found there again.
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }

  std::deque<std::function<void()>> tasks;
  std::vector<int> exit_requests;
  bool gone = false;
};

class FakeWorkerPool : public WorkerPool {
 public:
  Status submit(std::function<void()> task) override {
    // A refused task is neither queued nor recorded, so run_all() can't run it later.
    if (refuse) return make_error("worker pool is shutting down");
    tasks.push_back(std::move(task));
    return ok_status();
  }
  // Also runs tasks submitted by the running ones, but not what they post to the loop; that waits
  // for drain().
  void run_all() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }

  std::deque<std::function<void()>> tasks;
  bool refuse = false;
};

class FakeFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> save(const FileDialogRequest& request) override {
    save_requests.push_back(request);
    // The request is already recorded and the answer not yet taken, so while_open can inspect the
    // one and queue the other.
    if (while_open) while_open();
    return next(save_answers);
  }
  std::optional<std::string> open(const FileDialogRequest& request) override {
    open_requests.push_back(request);
    if (while_open) while_open();
    return next(open_answers);
  }

  // Runs while the dialog is open, as the event loop's nested loop runs other work.
  std::function<void()> while_open;

  // Nothing queued means the user cancels.
  std::deque<std::optional<std::string>> save_answers;
  std::deque<std::optional<std::string>> open_answers;
  std::vector<FileDialogRequest> save_requests;
  std::vector<FileDialogRequest> open_requests;

 private:
  // A queued nullopt is a cancel that uses up its turn: with {nullopt, "/a"} the first call
  // cancels, the second answers "/a" and the third cancels again.
  static std::optional<std::string> next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

class FakeTaskDialog : public TaskDialog {
 public:
  Result<TaskButton> show(const TaskDialogConfig& config) override {
    shown.push_back(config);
    if (while_open) while_open();
    // Read after while_open, which may therefore still set the failure or the answer. Neither is
    // used up: both hold for later calls until changed.
    if (failure) return make_error(*failure);
    return answer;
  }

  // Runs while the dialog is open, as the event loop's nested loop runs other work.
  std::function<void()> while_open;

  TaskButton answer = TaskButton::Cancel;
  std::optional<std::string> failure;
  std::vector<TaskDialogConfig> shown;
};

class FakeLauncher : public Launcher {
 public:
  Status open_file(const std::string& path) override {
    files.push_back(path);
    if (failure) return make_error(*failure);
    return ok_status();
  }
  Status open_uri(const std::string& uri) override {
    uris.push_back(uri);
    if (failure) return make_error(*failure);
    return ok_status();
  }

  // Fails both kinds of opening; the path or URI is recorded all the same.
  std::optional<std::string> failure;
  std::vector<std::string> files;
  std::vector<std::string> uris;
};

class FakeRegistry : public Registry {
 public:
  std::optional<RegistryValue> read(const std::string& key,
                                    const std::string& name) const override {
    // Key and name must match exactly, case included.
    auto it = values.find({key, name});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }

  std::map<std::pair<std::string, std::string>, RegistryValue> values;
};

class FakeEnvironment : public Environment {
 public:
  std::optional<std::string> variable(const std::string& name) const override {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> desktop_dir() const override { return desktop; }
  std::optional<std::string> config_dir() const override { return config; }
  std::optional<std::string> executable_path() const override { return executable; }
  std::optional<std::string> resource_dir() const override { return resources; }

  std::map<std::string, std::string> variables;
  // Set on its own, not derived from `variables`: a HOME put there does not change the folders.
  std::optional<std::string> desktop;
  std::optional<std::string> config;
  std::optional<std::string> executable;
  std::optional<std::string> resources;
};

}  // namespace girandel::platform::fake
