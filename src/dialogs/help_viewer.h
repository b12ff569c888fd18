#pragma once
// The help viewer: one modeless, resizable window with the whole help text,
// opened at a topic; a search box that searches forwards and backwards and
// remembers its texts in the search history; Save As and Print.

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "services/reporter.h"

class QComboBox;
class QDialog;
class QPlainTextEdit;
class QPrinter;
class QWidget;

namespace v2 {

class HelpSearchHistory;
class HelpWindow;
class WindowPositions;

class HelpViewer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 660;
  static constexpr int kMinimumHeight = 300;
  static constexpr int kHistoryMinimumWidth = 400;
  static constexpr int kHistoryMinimumHeight = 300;

  enum Direction { kAfresh = 0, kForward = 1, kBackward = 2 };

  struct Setup {
    QWidget* owner = nullptr;  // the main window: the help is placed beside it
    HelpSearchHistory* history = nullptr;
    WindowPositions* positions = nullptr;
    std::function<int()> instanceOffset;  // of the remembered places
    std::function<void()> beep;
    QFont textFont;    // the help text
    QFont buttonFont;  // buttons and search box
    QString text;      // the whole help
  };

  HelpViewer(Reporter& reporter, Setup setup, QObject* parent = nullptr);
  ~HelpViewer() override;

  // Opens the window, or brings it back when it exists; with a topic, the
  // first line holding it (as written) is scrolled to the top and the topic
  // selected. False, with "Help Dialog Failed" pending, when the window
  // cannot be made.
  bool Show(const QString& topic = {});

  // Searches for `text`, or with an empty `text` for the search box's text,
  // which then joins the history. Beeps when there is nothing to search
  // for or no hit. True on a hit.
  bool Find(const QString& text, Direction direction);

  // The window while it is open, else null.
  QDialog* Window() const;
  QPlainTextEdit* TextView() const;
  QComboBox* SearchBox() const;
  const QString& Text() const { return setup_.text; }

  // Puts an open window where entry 15 remembers it, or beside its owner.
  void Place();

  // Asks for a file and writes the help to it.
  void SaveAs();
  // Writes the help to `hostPath`; false after reporting a failure.
  bool SaveTo(const QString& hostPath);
  // The print dialog, then the help on the chosen printer.
  void Print();
  // The help's pages on a printer that is set up already.
  void PrintTo(QPrinter& printer);

  // The Search History window (modal).
  void ViewSearchHistory();

  // The search box's list again from the history, showing `text`.
  void RefillSearchBox(const QString& text);
  // Up (-1) and Down (+1) in the search box.
  void StepHistory(int direction);
  // The window moved, was sized or closes: its place is remembered.
  // `closing`: the window is being hidden, no longer visible.
  void RememberPlace(bool closing = false);

 private:
  bool Create();

  Reporter& reporter_;
  Setup setup_;
  QPointer<HelpWindow> window_;
  bool foundBefore_ = false;
  bool placed_ = false;
  QString savePath_;
};

}  // namespace v2
