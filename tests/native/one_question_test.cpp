#include "app/one_question.h"

#include "app_harness.h"

namespace girandel::app {
namespace {

using testing::Harness;

struct Ask {
  const char* name;
  Json args;
  Json cancelled;  // the answer of a dialog the user cancelled
};

const std::vector<Ask>& questions() {
  static const std::vector<Ask> all{
      {"show_unsaved_changes_dialog", Json{{"projectName", "p"}, {"lang", "en"}}, "cancel"},
      {"save_text_file_dialog", Json{{"fileName", "p.girx"}, {"content", "{}"}}, nullptr},
      {"save_binary_file_dialog", Json{{"fileName", "p.zip"}, {"bytes", Json::array({1})}}, false},
      {"pick_binary_file_save_path_dialog", Json{{"fileName", "p.avi"}}, nullptr},
      {"open_text_file_dialog", Json::object(), nullptr},
  };
  return all;
}

// Asked from inside an open question, as the page's calls arrive in the dialog's nested loop.
TEST(OneQuestion, AQuestionAskedWhileAnotherIsOpenIsAnsweredCancelledAtOnce) {
  for (const Ask& outer : questions()) {
    Harness h;
    h.fake.task_dialog.answer = platform::TaskButton::Yes;
    std::vector<std::pair<std::string, Answer>> inner_answers;
    auto ask_all_inside = [&] {
      for (const Ask& inner : questions()) {
        int answers = 0;
        h.dispatcher.dispatch(testing::kMainPage, inner.name, inner.args, Reply([&](Answer a) {
                                ++answers;
                                inner_answers.emplace_back(inner.name, std::move(a));
                              }));
        // Answered before the open question closes: no loop inside the first one.
        EXPECT_EQ(answers, 1) << inner.name << " inside " << outer.name;
      }
    };
    h.fake.task_dialog.while_open = ask_all_inside;
    h.fake.dialogs.while_open = ask_all_inside;
    h.fake.dialogs.save_answers.push_back(std::nullopt);
    const Answer first = h.call(outer.name, outer.args);
    ASSERT_TRUE(first.ok) << outer.name << ": " << first.error;

    // Only the outer question reached the machine's dialogs.
    EXPECT_EQ(h.fake.task_dialog.shown.size() + h.fake.dialogs.save_requests.size() +
                  h.fake.dialogs.open_requests.size(),
              1u)
        << outer.name;
    ASSERT_EQ(inner_answers.size(), questions().size());
    for (size_t i = 0; i < inner_answers.size(); ++i) {
      const auto& [name, answer] = inner_answers[i];
      ASSERT_TRUE(answer.ok) << name << ": " << answer.error;
      EXPECT_EQ(answer.value, questions()[i].cancelled) << name << " inside " << outer.name;
    }
  }
}

TEST(OneQuestion, TheNextQuestionOpensOnceTheFirstHasClosed) {
  Harness h;
  h.fake.task_dialog.answer = platform::TaskButton::No;
  const Json args{{"projectName", "p"}, {"lang", "en"}};
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", args).value, "dont_save");
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", args).value, "dont_save");
  EXPECT_EQ(h.fake.task_dialog.shown.size(), 2u);

  // A question whose dialog throws still lets the next one open.
  h.fake.task_dialog.while_open = [] { throw std::runtime_error("toolkit failed"); };
  EXPECT_FALSE(h.call("show_unsaved_changes_dialog", args).ok);
  h.fake.task_dialog.while_open = nullptr;
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", args).value, "dont_save");
  EXPECT_EQ(h.fake.task_dialog.shown.size(), 4u);
}

TEST(OneQuestion, ThousandsOfQuestionsAtOnceOpenOneDialog) {
  Harness h;
  int cancelled = 0;
  h.fake.task_dialog.while_open = [&] {
    for (int i = 0; i < 2000; ++i) {
      h.dispatcher.dispatch(testing::kMainPage, "show_unsaved_changes_dialog",
                            Json{{"projectName", "p"}, {"lang", "pt"}},
                            Reply([&](Answer a) { cancelled += a.ok && a.value == "cancel"; }));
    }
  };
  h.fake.task_dialog.answer = platform::TaskButton::Yes;
  EXPECT_EQ(h.call("show_unsaved_changes_dialog", Json{{"projectName", "p"}, {"lang", "pt"}}).value,
            "save");
  EXPECT_EQ(cancelled, 2000);
  EXPECT_EQ(h.fake.task_dialog.shown.size(), 1u);
}

}  // namespace
}  // namespace girandel::app
