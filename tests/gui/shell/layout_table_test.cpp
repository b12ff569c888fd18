// The layout engine: layout codes to rectangles for every mode, and the
// controls it creates, moves and destroys.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include "shell/busy_status.h"
#include "shell/layout_table.h"
#include "shell/qt_layout.h"

using namespace v2;
using namespace v2::layout;

namespace {

// Ten units a character (fifteen in font 1), twenty high.
TextSize Measure(const LayoutRecord& record, std::string_view text) {
  // Fixed sizes keep the expected rectangles independent of any real font: "AB" measures 20 wide,
  // or 30 in font 1, and every text is 20 high.
  return {static_cast<int>(text.size()) * (record.font == 1 ? 15 : 10), 20};
}

// Codes are in the order x, y, width, height, and every record starts as a "Static" control in the
// default font.
LayoutRecord Record(const char* text, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  LayoutRecord r;
  r.className = "Static";
  r.text = text;
  r.codes = {x, y, w, h};
  return r;
}

}  // namespace

class LayoutTableTest : public QObject {
  Q_OBJECT

 private slots:
  void codesToRectangles_data();
  void codesToRectangles();
  void emptyAreaOrTable();
  void controlsCreatedMovedAndDestroyed();
  void listScrollsAsFarAsItsWidestItem();
  void buttonTextsFitTheirFrames();
};

// Each row checks one record of the shared table below. The comments name the codes it uses, and a
// record may depend on the previous record or on another record given by a relative index.
void LayoutTableTest::codesToRectangles_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QRect>("expected");  // left, top, right, bottom as x, y, width, height of QRect's ctor
  const QStringList names{"0: centred (2), plain (0), base (1)",
                          "1: after previous (4), plus text (7), fraction",
                          "2: previous start (3), less previous end (6)",
                          "3: less text (8), prev start + text (9), after prev + text (10)",
                          "4: less prev start (5), less start/end + text (11, 12), empty text is X",
                          "5: other end/start/size (15/2, 15/0, 15/1), counted back",
                          "6: other +/- text (15/3 to 15/6)",
                          "7: before other (15/8, 15/10)",
                          "8: size to other (15/7, 15/9)",
                          "9: what is left of the area (15/11)",
                          "10: a later record: unchanged",
                          "11: hidden, after an unchanged previous",
                          "12: itself: unchanged",
                          "13: centred vertically",
                          "14: fractions rounded",
                          "15: text in the record's own font"};
  // Each entry is left, top, right, bottom of the rectangle expected for the row with the same
  // index; there is one entry per name.
  const int rects[][4] = {{15, 45, 395, 67},    {15, 71, 95, 101},   {105, 71, 400, 101}, {380, 160, 505, 181},
                          {120, 219, 230, 268}, {100, 71, 180, 103}, {35, 121, 120, 202}, {50, 81, 100, 101},
                          {25, 50, 100, 101},   {100, 40, 105, 279}, {1, 2, 3, 4},        {2, 4, 2, 14},
                          {7, 8, 9, 10},        {5, 170, 15, 210},   {6, 41, 16, 51},     {35, 40, 36, 41}};
  for (int i = 0; i < names.size(); ++i) {
    const int* r = rects[i];
    QTest::newRow(names[i].toUtf8()) << i << QRect(QPoint(r[0], r[1]), QPoint(r[2], r[3]));
  }
}

void LayoutTableTest::codesToRectangles() {
  QFETCH(int, index);
  QFETCH(QRect, expected);
  // Records are laid out in order inside the area 5,40 to 405,340. For record 0, Code(kBase,
  // 16000, -20) gives a width of 400-20=380, and centring puts the left at 5+10=15, so it spans 15
  // to 395. Its top is 40+5 and its height 22 ends it at 67.
  std::vector<LayoutRecord> table{
      Record("Title", Code(kCentre, 8000, 0), Pixels(5), Code(kBase, 16000, -20), Pixels(22)),
      Record("Button", Pixels(10), Code(kAfterPrevious, 0, 4), Code(kPlusText, 0, 20), Code(kBase, 1600, 0)),
      Record("", Code(kAfterPrevious, 0, 10), Code(kPreviousStart, 0, 0), Code(kLessPreviousEnd, 16000, -10),
             Pixels(30)),
      Record("XY", Code(kLessText, 16000, -5), Code(kPlusText, 0, 100), Code(kPreviousStartText, 0, 0),
             Code(kAfterPreviousText, 0, -100)),
      Record("", Code(kLessPreviousStart, 0, 500), Code(kLessPreviousEnd, 0, 400), Code(kLessPreviousStartText, 0, 500),
             Code(kLessPreviousEndText, 0, 250)),
      Record("AB", Other(kOtherEnd, 1, 5), Other(kOtherStart, 1, 0), Other(kOtherSize, 1, 0), Other(kOtherSize, -4, 2)),
      Record("AB", Other(kOtherStartText, 1, 0), Other(kOtherEndText, 1, 0), Other(kOtherStartLessText, 2, 0),
             Other(kOtherEndLessText, 2, 0)),
      Record("", Other(kBeforeOtherStart, 2, -5), Other(kBeforeOtherEnd, 2, 0), Pixels(50), Pixels(20)),
      Record("", Pixels(20), Pixels(10), Other(kSizeToOtherStart, 2, -5), Other(kSizeToOtherEnd, 2, 0)),
      Record("", Code(kAfterPrevious, 0, 0), Pixels(0), Other(kSizeOtherEndToArea, 2, 0),
             Other(kSizeOtherEndToArea, 1, 0)),
      Record("", Other(kOtherStart, 20, 0), Pixels(0), Pixels(10), Pixels(10)),
      Record("", Code(kPreviousStart, 0, 1), Code(kAfterPrevious, 0, 0), Pixels(0), Pixels(10)),
      Record("", Pixels(0), Other(kOtherEnd, 12, 0), Pixels(10), Pixels(10)),
      Record("", Pixels(0), Code(kCentre, 8000, 0), Pixels(10), Pixels(40)),
      Record("", Code(kBase, 20, 0), Code(kBase, 60, 0), Pixels(10), Pixels(10)),
      Record("AB", Code(kPlusText, 0, 0), Pixels(0), Pixels(1), Pixels(1)),
  };
  // Preset rectangles let rows 10 and 12 show that those records keep what they had.
  table[10].rect = {1, 2, 3, 4};
  table[12].rect = {7, 8, 9, 10};
  table[15].font = 1;
  // A laid-out table returns 0. Every row runs the whole table, because later records read
  // rectangles computed for earlier ones.
  QCOMPARE(ComputeLayout(table, {5, 40, 405, 340}, Measure), 0);
  const LayoutRect& got = table[static_cast<std::size_t>(index)].rect;
  QCOMPARE(QRect(QPoint(got.left, got.top), QPoint(got.right, got.bottom)), expected);
  // Record 11 is checked as hidden in every row, whatever row is being compared.
  QCOMPARE(table[11].Hidden(), true);
}

void LayoutTableTest::emptyAreaOrTable() {
  std::vector<LayoutRecord> table{Record("A", Pixels(1), Pixels(1), Pixels(1), Pixels(1))};
  // An area with no width or no height returns -1 and leaves the records' rectangles untouched.
  QCOMPARE(ComputeLayout(table, {0, 0, 0, 100}, Measure), -1);
  QCOMPARE(ComputeLayout(table, {0, 0, 100, 0}, Measure), -1);
  QCOMPARE(table[0].rect, (LayoutRect{}));  // nothing computed
  std::vector<LayoutRecord> none;
  // An empty table over a valid area returns 1, which is distinct from both success and a bad
  // area.
  QCOMPARE(ComputeLayout(none, {0, 0, 100, 100}, Measure), 1);
}

// With a 400-wide parent and area starting at 0, the centred header's width of 400-20=380 places
// it at left 10.
void LayoutTableTest::controlsCreatedMovedAndDestroyed() {
  QWidget parent;
  parent.resize(400, 300);
  LayoutTable table;
  table.records = {Record("Header Line 1", Code(kCentre, 8000, 0), Pixels(5), Code(kBase, 16000, -20), Pixels(22)),
                   Record("Swap", Pixels(10), Code(kAfterPrevious, 0, 5), Pixels(80), Pixels(24)),
                   Record("", Code(kAfterPrevious, 0, 10), Code(kPreviousStart, 0, 0), Pixels(170), Pixels(616))};
  table.records[0].style = QtLayout::kCentred;
  table.records[1].className = "Button";
  table.records[2].className = "ComboBox";
  QCOMPARE(QtLayout::LayoutTable(table, parent), 0);
  auto* header = qobject_cast<QLabel*>(table.controls[0].data());
  QVERIFY(header != nullptr);
  QCOMPARE(header->text(), QString("Header Line 1"));
  QCOMPARE(header->geometry(), QRect(10, 5, 380, 22));
  QCOMPARE(table.controls[1]->geometry(), QRect(10, 32, 80, 24));
  auto* combo = qobject_cast<QComboBox*>(table.controls[2].data());
  QVERIFY(combo != nullptr);
  QCOMPARE(combo->geometry().topLeft(), QPoint(100, 32));
  // For a combo box, the height code sets its dropped-down list, so the control itself stays
  // shorter than 616.
  QVERIFY(combo->height() < 616);  // the code's height is its dropped list

  // Width 0 removes the control; giving the width back creates it again.
  table.records[0].codes[2] = Pixels(0);
  // A zero width destroys the control and leaves a null entry. Restoring the width on a 600-wide
  // parent makes a new one, 580 wide at left 10.
  QCOMPARE(QtLayout::LayoutTable(table, parent), 0);
  QVERIFY(table.controls[0].isNull());
  table.records[0].codes[2] = Code(kBase, 16000, -20);
  parent.resize(600, 300);
  QCOMPARE(QtLayout::LayoutTable(table, parent), 0);
  QVERIFY(!table.controls[0].isNull());
  QCOMPARE(table.controls[0]->geometry(), QRect(10, 5, 580, 22));
  // The button was laid out on every pass but is still the one child button, so an existing
  // control is moved rather than recreated.
  QVERIFY(table.controls[1].data() == parent.findChild<QPushButton*>());  // moved, not made again

  // A class it cannot make: the others are still laid out, and it says so.
  table.records[1].className = "NoSuchClass";
  // Clearing the entry makes the layout try to create the unknown class. It returns -1 yet still
  // places the combo box.
  table.controls[1] = nullptr;
  QCOMPARE(QtLayout::LayoutTable(table, parent), -1);
  QCOMPARE(table.controls[2]->geometry().topLeft(), QPoint(100, 32));
}

void LayoutTableTest::listScrollsAsFarAsItsWidestItem() {
  QListWidget list;
  list.resize(200, 100);
  list.show();
  list.addItems({"short", "a rather longer line of text"});
  const int frame = list.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &list);
  QCOMPARE(FitListWidth(list), list.viewport()->width());  // everything fits
  list.addItem(QString(80, 'W'));
  const int widest = list.fontMetrics().horizontalAdvance(QString(80, 'W'));
  // Once an item is wider than the view, the fitted width is the widest text plus three frame
  // widths, and that width is also set as the items' size hint.
  QCOMPARE(FitListWidth(list), widest + 3 * frame);
  QCOMPARE(list.item(0)->sizeHint().width(), widest + 3 * frame);
}

void LayoutTableTest::buttonTextsFitTheirFrames() {
  QWidget parent;
  parent.resize(600, 100);
  QFont font;
  font.setPixelSize(20);
  struct LayoutTable table;
  table.defaultFont = font;
  // Buttons are 30 high. The first two share the top row, and the third sits alone at top 50.
  const auto button = [](const char* text, int left, int top, int width) {
    LayoutRecord r = Record(text, Pixels(left), Pixels(top), Pixels(width), Pixels(30));
    r.className = "Button";
    return r;
  };
  // Row 1: "Wide && Long" cannot fit 90 pixels at 20, "Ok" can; row 2 alone.
  table.records = {button("Wide && Long Text", 0, 0, 90), button("Ok", 100, 0, 90), button("Ok", 0, 50, 90)};
  QCOMPARE(QtLayout::LayoutTable(table, parent), 0);
  // The pixel size is read back from the font actually resolved for each control.
  const auto size = [&](int i) { return QFontInfo(table.controls[i]->font()).pixelSize(); };
  QVERIFY(size(0) < 20);
  // The wide text may be shrunk by at most a fifth from 20, and its neighbour on the same row is
  // shrunk along with it.
  QVERIFY(size(0) >= 16);      // at most a fifth smaller
  QCOMPARE(size(1), size(0));  // side by side: one size
  QCOMPARE(size(2), 20);       // a row of its own keeps the full size
}

QTEST_MAIN(LayoutTableTest)
#include "layout_table_test.moc"
