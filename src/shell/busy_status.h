#pragma once
// The window's fonts, busy state and status texts. While busy the menu bar
// gives way to a single Busy menu offering Cancel, the toolbars are
// disabled, busy texts show the wait cursor and grow one to five dots, one
// more each second.

#include <QFont>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "frontend/qt_user_interface.h"
#include "platform/clock.h"
#include "shell/status_texts.h"

class QListWidget;
class QWidget;

namespace v2 {

struct Fonts {
  QFont serif;       // help viewer
  QFont status;      // status bar, default font of the forms
  QFont smallFixed;  // help viewer text
  QFont largeFixed;  // engine display
};

// Fonts that exist on Linux, at the sizes the forms were designed for.
Fonts CreateFonts();

class BusyStatus final : public StatusTextSink {
 public:
  // What changes when the busy state is entered or left.
  struct BusyHooks {
    std::function<void(bool busy)> menus;     // Busy menu bar in and out
    std::function<void(bool busy)> toolbars;  // disabled while busy
    std::function<void()> redraw;             // the status bar shows the new text
  };

  explicit BusyStatus(const Clock& clock) : clock_(clock) {}
  ~BusyStatus() override;
  void SetHooks(BusyHooks hooks) { hooks_ = std::move(hooks); }

  void BeginBusy();
  // True while still busy.
  bool EndBusy();
  // Leaves the busy state completely.
  void EndAllBusy();
  bool Busy() const { return texts_.Busy(); }
  int BusyCount() const { return texts_.BusyCount(); }

  void SetBusyText(std::string_view text) override;
  void SetDoneText(std::string_view text) override;
  void SetStatusText(std::string_view text) override;
  // True when the dots changed (and the status was redrawn).
  bool StepDots() override;
  const StatusTexts& Texts() const { return texts_; }

 private:
  void Redraw();

  const Clock& clock_;
  BusyHooks hooks_;
  StatusTexts texts_;
  bool waitCursor_ = false;
};

// Shortens a text in its middle until it fits the widget's width in its font.
bool ShortenToFit(const QWidget& widget, std::string& text);
// Lets a list scroll sideways as far as its widest item (plus three frame
// widths), or not at all when everything fits. Returns the extent.
int FitListWidth(QListWidget& list);

}  // namespace v2
