#pragma once
// The "File Sort Order" dialog: the sort order text filtered as it is typed,
// preset buttons, and whether listing lines follow the sort order.

#include <QDialog>

#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;

namespace v2 {

class Vellory2Session;

struct FilteredSortOrder {
  std::string text;
  int dropped = 0;  // characters left out
};

// Of the first 25 characters: letters upper case; G N E D S H each once; a
// "+" or "-" only when no sign already waits for its letter; nothing else.
FilteredSortOrder FilterSortOrder(std::string_view typed);

class SortOrderDialog : public QDialog {
  Q_OBJECT

 public:
  SortOrderDialog(Vellory2Session& session, QWidget* parent = nullptr);

  // Shows the dialog; on OK the sort order is stored and the engine's lists
  // are sorted again (true).
  static bool Run(Vellory2Session& session, QWidget* parent);

  QLineEdit& Field() const { return *field_; }
  QCheckBox& TracksBox() const { return *tracks_; }

  void accept() override;
  void reject() override;

 signals:
  // Something typed was dropped (the default beep sounded).
  void Beeped();

 private:
  void Filter(const QString& typed);

  Vellory2Session& session_;
  QLineEdit* field_ = nullptr;
  QCheckBox* tracks_ = nullptr;
  bool tracksBefore_ = true;
};

}  // namespace v2
