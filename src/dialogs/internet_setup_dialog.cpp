/*
 * Builds the Internet Test Setup dialog from four stacked parts (URLs, tests, reset protocol,
 * buttons), each control wired to write its change into the InternetTest at once. Fill copies the
 * settings back into every control, and the filling_ flag keeps the change signals that Fill's own
 * setText and setValue calls emit from writing those values straight back. Check boxes and buttons
 * call InternetTest first and then Fill, so the dialog shows what the settings became. Done and
 * reject both store the dialog's frame in WindowPositions, which the constructor reads to place it
 * again.
 */
#include "dialogs/internet_setup_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "monitor/internet_test.h"
#include "settings/window_positions.h"

namespace v2 {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Std(const QString& text) { return text.toStdString(); }

// The label shows the zero-based index plus one, so index 0 reads "Reset Protocol Example: 1".
QString ExampleLabel(int next) { return QString("Reset Protocol Example: %1").arg(next + 1); }

// The object name is what Control finds with findChild; the same number is also kept as the
// "controlId" property.
void Identify(QWidget* widget, int id) {
  widget->setObjectName(QString("id%1").arg(id));
  widget->setProperty("controlId", id);
}

}  // namespace

InternetSetupDialog::InternetSetupDialog(InternetTest& internet, WindowPositions& positions,
                                         std::function<void()> refresh, QWidget* parent)
    : QDialog(parent), internet_(internet), positions_(positions), refresh_(std::move(refresh)) {
  setWindowTitle(kCaption);
  setObjectName(QString("dialog%1").arg(kTemplate));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeUrlBox());
  layout->addWidget(MakeTestBox());
  layout->addWidget(MakeResetBox());
  layout->addLayout(MakeButtons());
  // About 90 average characters of the dialog's font, so the long URLs and caption fit.
  setMinimumWidth(fontMetrics().averageCharWidth() * 90);

  // Fill runs only after all four parts exist, since it writes through every control pointer.
  Fill();
  const WindowRect& place = positions_.Position(WindowPositions::kInternetTestSetup);
  // A stored left and top of 0 both count as no remembered place, leaving the dialog where Qt puts
  // it; only the top-left is used, the size comes from the layout.
  if (place.left != 0 || place.top != 0) move(place.left, place.top);
}

QGroupBox* InternetSetupDialog::MakeUrlBox() {
  auto* urlBox = new QGroupBox("URLs Tested", this);
  auto* urlForm = new QFormLayout(urlBox);
  for (int i = 0; i < InternetTest::kUrls; ++i) {
    urls_[i] = new QLineEdit(urlBox);
    Identify(urls_[i], 8120 + i);
    urlForm->addRow(QString("URL &%1:").arg(i + 1), urls_[i]);
    // `i` is captured by value, so each edit writes only its own URL slot.
    connect(urls_[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
      if (!filling_) internet_.SetUrl(i, Std(text));
    });
  }
  return urlBox;
}

QGroupBox* InternetSetupDialog::MakeTestBox() {
  auto* testBox = new QGroupBox("Tests", this);
  auto* testGrid = new QGridLayout(testBox);
  connected_ = new QCheckBox("Test for Internet &Connected", testBox);
  down_ = new QCheckBox("Test for Internet &Down", testBox);
  Identify(connected_, 8108);
  Identify(down_, 8109);
  interval_ = new QSpinBox(testBox);
  interval_->setRange(InternetTest::kMinInterval, InternetTest::kMaxInterval);
  interval_->setSuffix(" seconds");
  Identify(interval_, 8112);
  downTime_ = new QSpinBox(testBox);
  // The down time's maximum is cast to int because QSpinBox ranges are int.
  downTime_->setRange(InternetTest::kMinDownTime, static_cast<int>(InternetTest::kMaxDownTime));
  downTime_->setSuffix(" minutes");
  Identify(downTime_, 8116);
  testGrid->addWidget(connected_, 0, 0);
  testGrid->addWidget(new QLabel("Test every:", testBox), 0, 1);
  testGrid->addWidget(interval_, 0, 2);
  testGrid->addWidget(down_, 1, 0);
  testGrid->addWidget(new QLabel("Reset after down for:", testBox), 1, 1);
  testGrid->addWidget(downTime_, 1, 2);
  testGrid->setColumnStretch(0, 1);

  // The boxes act on what they showed before the click, then show the settings.
  connect(connected_, &QCheckBox::clicked, this, [this](bool nowOn) {
    // clicked, unlike toggled, fires only on user clicks and not on Fill's setChecked, so these
    // handlers need no filling_ guard.
    if (nowOn)
      internet_.InternetTestOnNow();
    else
      internet_.InternetTestOff();
    Fill();
  });
  connect(down_, &QCheckBox::clicked, this, [this](bool nowOn) {
    if (nowOn)
      internet_.DownTestOnNow();
    else
      internet_.DownTestOff();
    Fill();
  });
  // valueChanged fires for Fill's setValue too, hence the guard; the spin box range keeps values
  // within InternetTest's minimum and maximum.
  connect(interval_, &QSpinBox::valueChanged, this, [this](int seconds) {
    if (!filling_) internet_.SetIntervalSeconds(seconds);
  });
  connect(downTime_, &QSpinBox::valueChanged, this, [this](int minutes) {
    if (!filling_) internet_.SetDownTimeMinutes(minutes);
  });
  return testBox;
}

QGroupBox* InternetSetupDialog::MakeResetBox() {
  auto* resetBox = new QGroupBox("Reset Internet Connection Protocol", this);
  auto* resetForm = new QFormLayout(resetBox);
  program_ = new QLineEdit(resetBox);
  command_ = new QLineEdit(resetBox);
  keys_ = new QLineEdit(resetBox);
  Identify(program_, 8117);
  Identify(command_, 8118);
  Identify(keys_, 8119);
  // The keys usually hold a login and its password.
  keys_->setEchoMode(QLineEdit::Password);
  showKeys_ = new QPushButton("S&how", resetBox);
  showKeys_->setCheckable(true);
  showKeys_->setObjectName("showKeys");
  // "S&how" and "&Hide" both put the mnemonic on H, so Alt+H keeps toggling the keys' visibility.
  connect(showKeys_, &QPushButton::toggled, this, [this](bool shown) {
    keys_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    showKeys_->setText(shown ? "&Hide" : "S&how");
  });
  auto* keysRow = new QHBoxLayout;
  keysRow->addWidget(keys_, 1);
  keysRow->addWidget(showKeys_);
  resetForm->addRow("Down &Program:", program_);
  resetForm->addRow("Down Co&mmand:", command_);
  // A separate label is needed because the row's field is a layout, which cannot be a buddy; the
  // label points at the keys edit instead.
  auto* keysLabel = new QLabel("Down &Keys:", resetBox);
  keysLabel->setBuddy(keys_);
  resetForm->addRow(keysLabel, keysRow);
  auto* help = new QLabel(kKeysHelp, resetBox);
  help->setWordWrap(true);
  // An empty label puts the help text under the fields column.
  resetForm->addRow(QString(), help);
  connect(program_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!filling_) internet_.SetDownProgram(Std(text));
  });
  connect(command_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!filling_) internet_.SetDownCommand(Std(text));
  });
  connect(keys_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!filling_) internet_.SetDownKeys(Std(text));
  });
  return resetBox;
}

QHBoxLayout* InternetSetupDialog::MakeButtons() {
  auto* done = new QPushButton("Done", this);
  auto* defaults = new QPushButton("Default URLs and Settings", this);
  // Shows example index 0 until Fill sets the label from the settings.
  example_ = new QPushButton(ExampleLabel(0), this);
  auto* testReset = new QPushButton("Test Reset", this);
  Identify(done, 8104);
  Identify(defaults, 8114);
  Identify(example_, 8125);
  Identify(testReset, 8126);
  // Enter runs Done, not the close path.
  done->setDefault(true);
  connect(done, &QPushButton::clicked, this, &InternetSetupDialog::Done);
  connect(defaults, &QPushButton::clicked, this, [this] {
    internet_.LoadDefaults();
    Fill();
  });
  // Fill afterwards updates both the reset fields and this button's label from ResetExampleIndex.
  connect(example_, &QPushButton::clicked, this, [this] {
    internet_.LoadResetExample();
    Fill();
  });
  connect(testReset, &QPushButton::clicked, this, &InternetSetupDialog::TestReset);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addWidget(example_);
  buttons->addWidget(testReset);
  buttons->addStretch(1);
  buttons->addWidget(done);
  return buttons;
}

// Null when no child carries that id.
QWidget* InternetSetupDialog::Control(int id) const { return findChild<QWidget*>(QString("id%1").arg(id)); }

void InternetSetupDialog::Fill() {
  filling_ = true;
  // Every setter below may emit a change signal; with filling_ set, none of them writes to
  // InternetTest.
  for (int i = 0; i < InternetTest::kUrls; ++i) urls_[i]->setText(Text(internet_.Url(i)));
  connected_->setChecked(internet_.InternetTestOn());
  down_->setChecked(internet_.DownTestOn());
  // Integer division truncates: 90500 ms shows as 90 seconds, and 150000 ms shows as 2 minutes.
  interval_->setValue(internet_.IntervalMs() / 1000);
  downTime_->setValue(internet_.DownTimeMs() / 60000);
  program_->setText(Text(internet_.DownProgram()));
  command_->setText(Text(internet_.DownCommand()));
  keys_->setText(Text(internet_.DownKeys()));
  example_->setText(ExampleLabel(internet_.ResetExampleIndex()));
  filling_ = false;
}

// Request, run and clear happen in this order, so the reset runs as if requested and leaves no
// request pending; refresh then lets the main window update its menus and status bar.
void InternetSetupDialog::TestReset() {
  internet_.RequestReset();
  internet_.RunReset();
  internet_.ClearResetRequest();
  if (refresh_) refresh_();
  Fill();
}

void InternetSetupDialog::KeepPosition() {
  const QRect frame = frameGeometry();
  // Stored as left, top, right, bottom of the outer frame, with right = left + width: left 100 and
  // width 500 give 600.
  positions_.SetPosition(WindowPositions::kInternetTestSetup,
                         {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
}

void InternetSetupDialog::Done() {
  // The shown times are written again before the test runs, so RunTest uses exactly what the spin
  // boxes display.
  internet_.SetIntervalSeconds(interval_->value());
  internet_.SetDownTimeMinutes(downTime_->value());
  internet_.CloseProbes();
  internet_.RunTest();
  KeepPosition();
  accept();
}

// Escape and the title bar's close come here, so the place is kept however the dialog closes.
void InternetSetupDialog::reject() {
  KeepPosition();
  QDialog::reject();
}

}  // namespace v2
