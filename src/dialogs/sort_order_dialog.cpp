/*
 * Cleans up sort-order text and hosts the dialog that edits it. FilterSortOrder keeps only key
 * letters, each used once, and single signs within the first kExamined characters. The dialog
 * applies it to every user edit and again on OK. The tracks checkbox writes the session setting as
 * soon as it is toggled, and Cancel restores the value it had when the dialog opened.
 */
#include "dialogs/sort_order_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/vellory2_session.h"

namespace v2 {

namespace {

// This is also the field's maximum length, so the field never holds more characters than are
// examined.
constexpr std::size_t kExamined = 25;

}  // namespace

// Trace "g-nn+x": G is kept, the '-' waits, N is kept and clears the wait, the second N is a
// duplicate and dropped, the '+' is kept, and x is dropped, giving "G-N+" with 2 dropped. A
// trailing sign can remain.
FilteredSortOrder FilterSortOrder(std::string_view typed) {
  FilteredSortOrder out;
  std::string seen;
  bool signWaiting = false;
  std::size_t count = 0;
  for (char c : typed) {
    if (++count > kExamined) {
      ++out.dropped;
      continue;
    }
    // Only ASCII letters are upper-cased.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool key = std::string_view("GNEDSH").find(c) != std::string_view::npos;
    if (key && seen.find(c) == std::string::npos) {
      seen += c;
      out.text += c;
      signWaiting = false;
    } else if ((c == '+' || c == '-') && !signWaiting) {
      out.text += c;
      signWaiting = true;
    } else {
      ++out.dropped;
    }
  }
  return out;
}

SortOrderDialog::SortOrderDialog(Vellory2Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setWindowTitle("File Sort Order");
  auto* root = new QVBoxLayout(this);
  root->addWidget(
      new QLabel("Sort keys: G group directories, N name, E extension, D date, S size, H hidden/system;\n"
                 "a \"-\" before a key reverses it.",
                 this));
  field_ = new QLineEdit(QString::fromStdString(session.SortOrder()), this);
  field_->setObjectName("sortOrder");
  field_->setMaxLength(static_cast<int>(kExamined));
  root->addWidget(field_);
  // textEdited fires only for typing, so the setText calls from presets and from Filter itself do
  // not loop back here.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { Filter(text); });

  auto* presets = new QGridLayout;
  const char* kPresets[] = {"Reset (GNE)", "G-N-E", "GEN", "G-E-N", "GDNE", "G-DNE", "GSNE", "G-SNE"};
  int i = 0;
  for (const char* caption : kPresets) {
    auto* button = new QPushButton(caption, this);
    button->setAutoDefault(false);
    // The first button's caption describes it; the text it enters is "GNE".
    const QString text = i == 0 ? QString("GNE") : QString(caption);
    connect(button, &QPushButton::clicked, this, [this, text] { field_->setText(text); });
    // Buttons are laid out four to a row, so the eight presets fill two rows.
    presets->addWidget(button, i / 4, i % 4);
    ++i;
  }
  root->addLayout(presets);

  tracksBefore_ = session.LineTracksOrder();
  tracks_ = new QCheckBox("File Line Order Tracks File Sort Order", this);
  tracks_->setChecked(tracksBefore_);
  connect(tracks_, &QCheckBox::toggled, this, [this](bool on) { session_.SetLineTracksOrder(on); });
  root->addWidget(tracks_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(buttons);
}

void SortOrderDialog::Filter(const QString& typed) {
  const FilteredSortOrder filtered = FilterSortOrder(typed.toStdString());
  const QString text = QString::fromStdString(filtered.text);
  // An unchanged text leaves the caret where it is.
  if (text == typed) return;
  const int caret = field_->cursorPosition();
  field_->setText(text);
  // The caret moves back by the number of dropped characters, but not below 0. Typing "GNx" with
  // the caret at 3 gives "GN" with the caret at 2.
  field_->setCursorPosition(std::max(0, caret - filtered.dropped));
  if (filtered.dropped == 0) return;  // only made upper case
  QApplication::beep();
  emit Beeped();
}

void SortOrderDialog::accept() {
  // The text is filtered again because the session's initial text is shown unfiltered until it is
  // edited.
  const std::string order = FilterSortOrder(field_->text().toStdString()).text;
  session_.SetSortOrder(order);
  QDialog::accept();
}

void SortOrderDialog::reject() {
  // The checkbox wrote the session as it was toggled, so Cancel puts back the value from when the
  // dialog opened.
  session_.SetLineTracksOrder(tracksBefore_);
  QDialog::reject();
}

bool SortOrderDialog::Run(Vellory2Session& session, QWidget* parent) {
  SortOrderDialog dialog(session, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace v2
