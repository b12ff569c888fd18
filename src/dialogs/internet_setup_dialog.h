#pragma once
// "Internet Test Setup": the URLs, the two tests with their times, and the
// reset program with its command and keys. Every change is stored in the
// settings at once; "Done" tests at once and keeps the dialog's place.

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace v2 {

class WindowPositions;
class InternetTest;

class InternetSetupDialog final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplate = 8102;
  static constexpr const char* kCaption =
      "Internet Test Setup: Set URLs, Enables, Times and Reset Internet Connection Protocol";
  static constexpr const char* kKeysHelp =
      "Use a space to cause a return character. Use double quotes to include spaces before a return.";

  // `refresh` asks the main window to bring its menus and status bar up to date.
  InternetSetupDialog(InternetTest& internet, WindowPositions& positions, std::function<void()> refresh,
                      QWidget* parent = nullptr);

  // The setup's controls by their ids (8104 ... 8126), for tests.
  QWidget* Control(int id) const;

  void Done();
  void TestReset();

 protected:
  void reject() override;

 private:
  // The dialog's parts from top to bottom, each wired to the settings.
  QGroupBox* MakeUrlBox();
  QGroupBox* MakeTestBox();
  QGroupBox* MakeResetBox();
  QHBoxLayout* MakeButtons();
  void Fill();
  void KeepPosition();

  InternetTest& internet_;
  WindowPositions& positions_;
  std::function<void()> refresh_;
  std::array<QLineEdit*, 5> urls_{};
  QCheckBox* connected_ = nullptr;
  QCheckBox* down_ = nullptr;
  QSpinBox* interval_ = nullptr;
  QSpinBox* downTime_ = nullptr;
  QLineEdit* program_ = nullptr;
  QLineEdit* command_ = nullptr;
  QLineEdit* keys_ = nullptr;
  QPushButton* showKeys_ = nullptr;
  QPushButton* example_ = nullptr;
  bool filling_ = false;
};

}  // namespace v2
