/*
 * Tests the toolkit's message queue and its message boxes on the console fixture. RecordingForm's
 * Dispatch override logs each message number in Seen and answers WParam + LParam, so a test can
 * tell which messages arrived, in what order, and whether Perform returned the handler's result.
 * Posted messages wait in the queue until it is processed, while Perform dispatches at once. The
 * last test takes the backend away with SetBackend(nullptr) and hands the saved one back at its
 * end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/error_display.h"
#include "base/exception.h"
#include "console_fixture.h"
#include "platform/messages.h"
#include "ui/form.h"
#include "ui/message_box.h"

namespace run::ui {
namespace {

using Messages = testing::ConsoleTest;

struct RecordingForm : TForm {
  void Dispatch(TMessage& message) override {
    Seen.push_back(message.Msg);
    // The sum makes each answer checkable: Perform(3, 4, 5) must return 9.
    message.Result = static_cast<std::intptr_t>(message.WParam + message.LParam);
  }
  std::vector<unsigned> Seen;
};

TEST_F(Messages, PostedMessagesWaitForTheLoopPerformedOnesDoNot) {
  Install("");
  RecordingForm form;
  form.PostMessage(1);
  form.PostMessage(2);
  EXPECT_EQ(form.Perform(3, 4, 5), 9);
  EXPECT_EQ(form.Seen, (std::vector<unsigned>{3}));
  // The platform layer's waits process messages through the toolkit.
  platform::ProcessMessages();
  // The performed 3 comes first, because it was dispatched before the queue ran; the posted 1 and
  // 2 follow in posting order.
  EXPECT_EQ(form.Seen, (std::vector<unsigned>{3, 1, 2}));
}

TEST_F(Messages, MessagesOfADestroyedFormAreDropped) {
  Install("");
  RecordingForm kept;
  {
    auto gone = std::make_unique<RecordingForm>();
    gone->PostMessage(1);
    kept.PostMessage(2);
  }
  ProcessMessages();
  // The 1 was posted to gone before gone was destroyed, so only kept's 2 is delivered.
  EXPECT_EQ(kept.Seen, (std::vector<unsigned>{2}));
}

TEST_F(Messages, MessageBoxesGoToStandardErrorUnderTheApplicationTitle) {
  Install("");
  const std::string saved = ApplicationTitle();
  SetApplicationTitle("Kurz (Setup)");
  ::testing::internal::CaptureStderr();
  MessageDlg("Restart \x8A", mtInformation);
  MessageDlg("Broken \x1b[2J\rfile", mtError);  // control characters from a name are shown, not obeyed
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The title is put back before the checks, so the changed title does not reach other tests.
  SetApplicationTitle(saved);
  EXPECT_EQ(err, "\n[Kurz (Setup)] Information\nRestart \xC5\xA0\n\n[Kurz (Setup)] Error\nBroken ^[[2J^Mfile\n");
  EXPECT_EQ(Out.str(), "");
}

TEST(Backend, FormsNeedOne) {
  // SetBackend returns the backend it replaces, and it is restored at the end.
  std::unique_ptr<TBackend> saved = SetBackend(nullptr);
  TForm form;
  EXPECT_THROW(form.ShowModal(), Exception);
  EXPECT_THROW(form.PostMessage(1), Exception);
  ProcessMessages();  // nothing to do without a backend
  platform::ProcessMessages();
  SetBackend(std::move(saved));
}

} // namespace
} // namespace run::ui
