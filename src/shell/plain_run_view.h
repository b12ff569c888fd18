#pragma once
// A plain run view: the items the engine listed for the current step, one a
// line with a check box for the selection, the action button, Add/Remove
// Confirm and Cancel. It stands in until the engine file view takes its place.

#include <QWidget>

#include "shell/run_view.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace v2 {

class Win32Quillon;
struct BackupSettings;

class PlainRunView final : public QWidget, public RunView {
  Q_OBJECT

 public:
  static constexpr int kActionButton = 9206;
  static constexpr int kConfirmButton = 9207;
  static constexpr int kCancelButton = 9218;

  PlainRunView(Win32Quillon& engine, const BackupSettings& settings, PostCommand post, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void ShowLists() override;
  void SetWaiting(bool waiting) override;
  void Clear() override;

 private:
  void UpdateButtons();
  void ItemChanged(QListWidgetItem* row);

  Win32Quillon& engine_;
  const BackupSettings& settings_;
  PostCommand post_;
  QLabel* command_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* action_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool waiting_ = false;
  bool filling_ = false;
};

}  // namespace v2
