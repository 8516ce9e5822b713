// The window base under both kinds of window it makes, a plain window and a
// form built from a dialog template: no message reaches an object once its
// window is being destroyed, and an exception from a handler ends in the
// error box with the window still working.
#include "window.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "form.h"
#include "form_driver.h"

namespace zorvik {
namespace {

using namespace testing;

constexpr UINT kPing = WM_APP + 7;
constexpr LRESULT kPingAnswer = 42;
constexpr int kFailingCommand = 1001, kCountedCommand = 1002;

// What reached the object, kept outside it so that it can be read once the
// object is gone.
struct Seen {
  std::vector<UINT> messages;
  int commands = 0;
  bool deleted = false;
};

template <typename Base>
class Probe : public Base {
 public:
  template <typename... Arguments>
  explicit Probe(Seen& seen, Arguments&&... arguments) : Base(std::forward<Arguments>(arguments)...), seen_(seen) {}
  ~Probe() override { seen_.deleted = true; }

 protected:
  bool OnCommand(int id, int) override {
    if (id == kFailingCommand) throw std::runtime_error("处理命令时出错");
    ++seen_.commands;
    return true;
  }
  void OnDestroy() override { seen_.messages.push_back(WM_DESTROY); }
  std::optional<LRESULT> OnMessage(UINT message, WPARAM, LPARAM) override {
    if (message != kPing) return std::nullopt;
    seen_.messages.push_back(kPing);
    return kPingAnswer;
  }

 private:
  Seen& seen_;
};

class PlainProbe final : public Probe<Window> {
 public:
  explicit PlainProbe(Seen& seen) : Probe(seen) { CreatePlain(GetModuleHandleW(nullptr), kClass, 0, L"探针", WS_POPUP, nullptr); }
  // A probe that its window owns.
  static HWND Open(Seen& seen) {
    return CreateOwnedByWindow(std::make_unique<Probe<Window>>(seen), GetModuleHandleW(nullptr), kClass, 0, L"探针",
                               WS_POPUP, nullptr);
  }

 private:
  static constexpr wchar_t kClass[] = L"ZorvikPlainProbe";
};

class FormProbe final : public Probe<Form> {
 public:
  explicit FormProbe(Seen& seen) : Probe(seen, GetModuleHandleW(nullptr)) {
    CreateForm(L"ZorvikFormProbe", nullptr, L"探针", 200, 100);
  }

 private:
  void Build() override {}
};

// A child that, as it is destroyed with its parent, sends the parent a
// message and keeps the answer.
LRESULT gAnswerWhileDestroyed = -1;

LRESULT CALLBACK TattlerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) gAnswerWhileDestroyed = SendMessageW(GetParent(hwnd), kPing, 0, 0);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void AddTattler(HWND parent) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = TattlerProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ZorvikTattler";
  RegisterClassW(&windowClass);
  gAnswerWhileDestroyed = -1;
  ASSERT_TRUE(CreateWindowExW(0, L"ZorvikTattler", nullptr, WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr));
}

template <typename T>
class WindowBaseTest : public ::testing::Test {};
using Kinds = ::testing::Types<PlainProbe, FormProbe>;
TYPED_TEST_SUITE(WindowBaseTest, Kinds);

TYPED_TEST(WindowBaseTest, NothingReachesTheObjectOnceItsWindowIsBeingDestroyed) {
  Seen seen;
  {
    TypeParam probe(seen);
    const HWND hwnd = probe.hwnd();
    ASSERT_TRUE(hwnd);
    AddTattler(hwnd);
    EXPECT_EQ(SendMessageW(hwnd, kPing, 0, 0), kPingAnswer);

    // The object is whole here: anything that still reached it would be seen.
    probe.Destroy();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(probe.hwnd(), nullptr);
    EXPECT_EQ(gAnswerWhileDestroyed, 0) << "the ping sent during destruction was answered by the object";
    EXPECT_EQ(seen.messages, std::vector<UINT>{kPing});
    EXPECT_EQ(SendMessageW(hwnd, kPing, 0, 0), 0);
  }
  // And when the object goes first, its window goes with it, unbound.
  {
    auto probe = std::make_unique<TypeParam>(seen);
    const HWND hwnd = probe->hwnd();
    AddTattler(hwnd);
    probe.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(gAnswerWhileDestroyed, 0);
    EXPECT_EQ(seen.messages, std::vector<UINT>{kPing});
  }
  Pump();
}

TYPED_TEST(WindowBaseTest, AnExceptionFromAHandlerIsShownAndTheWindowGoesOn) {
  Seen seen;
  TypeParam probe(seen);
  auto box = Answer(L"Zorvik2024", Press(IDOK));
  EXPECT_EQ(SendMessageW(probe.hwnd(), WM_COMMAND, kFailingCommand, 0), 0);
  const ModalWindow shown = box.get();
  ASSERT_TRUE(shown.window) << "no error box";
  EXPECT_EQ(shown.text, L"处理命令时出错");

  SendMessageW(probe.hwnd(), WM_COMMAND, kCountedCommand, 0);
  EXPECT_EQ(seen.commands, 1);
  EXPECT_EQ(SendMessageW(probe.hwnd(), kPing, 0, 0), kPingAnswer);
  Pump();
}

TEST(OwnedWindowTest, TheObjectGoesWithItsWindowAndNothingReachesItAfter) {
  Seen seen;
  const HWND hwnd = PlainProbe::Open(seen);
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(SendMessageW(hwnd, kPing, 0, 0), kPingAnswer);
  DestroyWindow(hwnd);
  EXPECT_TRUE(seen.deleted);
  EXPECT_EQ(seen.messages, (std::vector<UINT>{kPing, WM_DESTROY}));
  EXPECT_EQ(SendMessageW(hwnd, kPing, 0, 0), 0);
  EXPECT_EQ(seen.messages.size(), 2u);
  Pump();
}

}  // namespace
}  // namespace zorvik
