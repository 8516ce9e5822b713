// The window base under both kinds of window it makes, a plain window and a
// form built from a dialog template: no message reaches an object once its
// window is being destroyed, an exception from a handler ends in the error
// box with the window still working, and a window moved to a monitor of
// another scale is laid out again for it.
#include "window.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "form.h"
#include "form_driver.h"
#include "layout_check.h"
#include "resource.h"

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

// A button with a picture, a label and a list, laid out at 96-DPI pixels.
class LayoutProbe final : public Window {
 public:
  static constexpr int kButton = 1, kLabel = 2, kList = 3;

  LayoutProbe() { CreatePlain(GetModuleHandleW(nullptr), L"ZorvikLayoutProbe", 0, L"探针", WS_POPUP | WS_CAPTION, nullptr); }

 private:
  void OnCreate() override {
    layout_.SetIcon(layout_.Add(WC_BUTTONW, L"取消关机", BS_PUSHBUTTON, kButton, {10, 20, 100, 25}),
                    IDI_CANCEL_COUNTDOWN, 16);
    layout_.Add(WC_STATICW, L"要想取消关机", SS_LEFT, kLabel, {10, 60, 100, 13});
    HWND list = layout_.Add(WC_LISTVIEWW, L"", LVS_REPORT, kList, {120, 10, 70, 90});
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = layout_.Scaled(40);
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    layout_.SizeAndCentre(200, 110);
  }
};

TEST(LayoutTest, AWindowMovedToAMonitorOfAnotherScaleIsLaidOutForIt) {
  late::InitCommonControls(ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES);
  LayoutProbe probe;
  const HWND hwnd = probe.hwnd();
  ASSERT_TRUE(hwnd);
  const int startDpi = DpiOf(hwnd);
  int dpi = startDpi;
  // Up, further up, and back where it started: nothing is lost on the way.
  for (const int newDpi : {144, 192, startDpi}) {
    SCOPED_TRACE(newDpi);
    RECT suggested = SuggestedFrame(hwnd, dpi, newDpi);
    EXPECT_EQ(SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested)), 0);
    dpi = newDpi;
    const auto scaled = [&](int pixels) { return MulDiv(pixels, dpi, 96); };

    RECT frame{};
    GetWindowRect(hwnd, &frame);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left) << "the suggested frame is not taken";
    HWND button = GetDlgItem(hwnd, LayoutProbe::kButton);
    RECT bounds{};
    GetWindowRect(button, &bounds);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, scaled(10));
    EXPECT_EQ(bounds.top, scaled(20));
    EXPECT_EQ(bounds.right, scaled(10) + scaled(100));
    EXPECT_EQ(bounds.bottom, scaled(20) + scaled(25));

    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -scaled(13));
    ICONINFO picture{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0)), &picture));
    BITMAP bitmap{};
    GetObjectW(picture.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(picture.hbmColor);
    DeleteObject(picture.hbmMask);
    EXPECT_EQ(bitmap.bmWidth, scaled(16)) << "the picture is not made for the new scale";

    EXPECT_EQ(SendMessageW(GetDlgItem(hwnd, LayoutProbe::kList), LVM_GETCOLUMNWIDTH, 0, 0), scaled(40));
    EXPECT_EQ(LayoutProblems(hwnd, dpi), std::vector<std::string>{});
  }
  Pump();
}

}  // namespace
}  // namespace zorvik
