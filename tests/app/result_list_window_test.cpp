// The result list after a scan of a fixture volume: ticks, "Check All", the
// name search and sorting by a column header.
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include "app/window/lavender_style.h"
#include "app/window/result_list_model.h"
#include "fixture_volume.h"
#include "platform/utf16.h"
#include "search/row_compare.h"
#include "window_harness.h"

namespace velmora::testing {

namespace {

// The fixture's "ntfs-1k" volume image, as the path the window is started with.
QString FixtureImage() {
  return QString::fromStdString((FixtureDir("ntfs-1k") / "volume.img").string());
}

// Reads the display text of the given column for every row, straight from the view's model.
QStringList ColumnTexts(const QTreeView* list, int column) {
  QStringList texts;
  for (int row = 0; row < list->model()->rowCount(); ++row) texts << list->model()->index(row, column).data().toString();
  return texts;
}

// Only Qt::Checked counts as ticked; an unset or partly checked state reads as false.
QList<bool> Ticks(const QTreeView* list) {
  QList<bool> ticks;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    ticks << (list->model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
  }
  return ticks;
}

// Clicks at the middle of the section, in the header viewport's coordinates, so the click goes
// through the header's own handling as a user's would.
void ClickHeader(QTreeView* list, int column) {
  QHeaderView* header = list->header();
  const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// Compares neighbours with CompareRowTexts on their UTF-16 forms, the comparer the rows sort with.
// Equal neighbours pass, and empty or one-row lists count as rising.
bool IsRising(const QStringList& texts) {
  for (qsizetype i = 1; i < texts.size(); ++i) {
    if (CompareRowTexts(Utf8ToUtf16(texts[i - 1].toStdString()), Utf8ToUtf16(texts[i].toStdString())) > 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Each test gets a new window harness in init and drops it in cleanup. scanOrder_ holds the result
// names as they stood straight after the scan.
class ResultListWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void checkAllTicksEveryRowAndSearchUnticksThem();
  void searchMatches_data();
  void searchMatches();
  void headerClickSortsRisingAndSearchRestoresScanOrder();
  void tickColumnHeaderLeavesTheOrder();
  void sizeColumnSortsByNumber();
  void enterInTheSearchBoxSearches();
  void longTextsHaveTheirWholeTextAsTooltip();
  void tickBoxesFitTheirRows_data();
  void tickBoxesFitTheirRows();

 private:
  std::unique_ptr<WindowHarness> h_;
  QStringList scanOrder_;
};

// Sizes are shown with the digits grouped as in English.
void ResultListWindowTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

void ResultListWindowTest::init() {
  h_ = std::make_unique<WindowHarness>(QStringList{FixtureImage()});
  // The device, the first file system and the list must each succeed before a test runs.
  QVERIFY(h_->ChooseDevice(QStringLiteral("volume.img")) && h_->ChooseFirstFileSystem() && h_->MakeSystemList());
  scanOrder_ = h_->ResultNames();
  QVERIFY(scanOrder_.size() > 10);
}

void ResultListWindowTest::cleanup() { h_.reset(); }

void ResultListWindowTest::checkAllTicksEveryRowAndSearchUnticksThem() {
  QTreeView* list = h_->Ui().ListView2;
  QCheckBox* checkAll = h_->Ui().CheckBox1;
  QVERIFY(!Ticks(list).contains(true));
  QTest::mouseClick(checkAll, Qt::LeftButton);
  QVERIFY(checkAll->isChecked());
  QVERIFY(!Ticks(list).contains(false));
  QTest::mouseClick(checkAll, Qt::LeftButton);
  QVERIFY(!Ticks(list).contains(true));

  // One row unticked by hand unticks "Check All" and no other row.
  QTest::mouseClick(checkAll, Qt::LeftButton);
  // Unticks row 2 through the model, as the view does when the user clicks the box.
  list->model()->setData(list->model()->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
  QVERIFY(!checkAll->isChecked());
  QList<bool> allButOne(Ticks(list).size(), true);
  allButOne[2] = false;
  QCOMPARE(Ticks(list), allButOne);

  QTest::mouseClick(checkAll, Qt::LeftButton);
  QVERIFY(!Ticks(list).contains(false));
  // Any search builds the list anew, with every row unticked and "Check All" off. The ".txt"
  // fragment still leaves rows to check.
  QVERIFY(h_->SearchInNames(QStringLiteral(".txt")));
  QVERIFY(!checkAll->isChecked());
  QVERIFY(!Ticks(list).isEmpty());
  QVERIFY(!Ticks(list).contains(true));
}

// An empty names column means every row in scan order only when the fragment is blank; with any
// other fragment it means no match, as searchMatches decides.
void ResultListWindowTest::searchMatches_data() {
  QTest::addColumn<QString>("fragment");
  QTest::addColumn<QStringList>("names");  // empty: every row in scan order
  QTest::newRow("empty") << QString() << QStringList();
  QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList();
  // Two rows are named "report.txt", and ASCII capitals fold to match both.
  QTest::newRow("capitals fold") << QStringLiteral("REPORT.TXT") << QStringList{"report.txt", "report.txt"};
  // The leading blank stays part of the fragment, so only a name with a blank before "Photos"
  // matches.
  QTest::newRow("blank counts") << QStringLiteral(" Photos") << QStringList{"Holiday Photos Summer.jpg"};
  QTest::newRow("non-ASCII capitals do not fold") << QStringLiteral("FOTÓ") << QStringList{};
  QTest::newRow("non-ASCII as typed") << QStringLiteral("Fotó") << QStringList{"Fotó Ünïcødé 日本語.txt"};
  QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{};
}

void ResultListWindowTest::searchMatches() {
  QFETCH(QString, fragment);
  QFETCH(QStringList, names);
  QVERIFY(h_->SearchInNames(fragment));
  // A blank fragment shows the full scan order, while an empty list for any other fragment means
  // no row matched.
  const QStringList expected = names.isEmpty() && fragment.trimmed().isEmpty() ? scanOrder_ : names;
  QCOMPARE(h_->ResultNames(), expected);
  // The first panel holds the label and the second the number of rows shown.
  QCOMPARE(h_->StatusPanel(0), QStringLiteral("The number of added elements: "));
  QCOMPARE(h_->StatusPanel(1), QString::number(expected.size()));
  // A list that the fragment filters says so, with how many rows it hides.
  const QString note = fragment.trimmed().isEmpty()
                           ? QString()
                           : QStringLiteral("%1 of %2 files hidden: the list shows only names containing \"%3\".")
                                 .arg(scanOrder_.size() - expected.size())
                                 .arg(scanOrder_.size())
                                 .arg(fragment);
  QCOMPARE(h_->StatusMessage(), note);
}

void ResultListWindowTest::headerClickSortsRisingAndSearchRestoresScanOrder() {
  QTreeView* list = h_->Ui().ListView2;
  ClickHeader(list, 1);
  const QStringList sorted = h_->ResultNames();
  QVERIFY(IsRising(sorted));
  QVERIFY(sorted != scanOrder_);
  // Small letters fold to capitals: "Annual ..." before "archive.zip" before "crossing.txt".
  QVERIFY(sorted.indexOf(QStringLiteral("Annual Budget Report.xlsx")) < sorted.indexOf(QStringLiteral("archive.zip")));
  QVERIFY(sorted.indexOf(QStringLiteral("archive.zip")) < sorted.indexOf(QStringLiteral("crossing.txt")));
  // A second click on the same header leaves the order; it does not sort falling.
  ClickHeader(list, 1);
  QCOMPARE(h_->ResultNames(), sorted);

  ClickHeader(list, 6);
  QVERIFY(IsRising(ColumnTexts(list, 6)));

  // An empty search rebuilds the list in scan order, dropping the sort by name.
  QVERIFY(h_->SearchInNames(QString()));
  QCOMPARE(h_->ResultNames(), scanOrder_);
}

void ResultListWindowTest::tickColumnHeaderLeavesTheOrder() {
  QTreeView* list = h_->Ui().ListView2;
  ClickHeader(list, 1);
  const QStringList sorted = h_->ResultNames();
  // The signal is sent directly, with no mouse click. The tick column's header must leave the
  // order unchanged.
  emit list->header()->sectionClicked(0);
  QCOMPARE(h_->ResultNames(), sorted);
}

void ResultListWindowTest::sizeColumnSortsByNumber() {
  QTreeView* list = h_->Ui().ListView2;
  ClickHeader(list, 8);
  const QStringList sizes = ColumnTexts(list, 8);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (qsizetype i = 1; i < sizes.size(); ++i) {
    // The texts are read back as numbers with the English grouping, so "1,056,768" parses as one
    // value.
    QVERIFY(english.toULongLong(sizes[i - 1]) <= english.toULongLong(sizes[i]));
  }
  // Thousands are set apart.
  const QStringList names = h_->ResultNames();
  QCOMPARE(sizes[names.indexOf(QStringLiteral("random.bin"))], QStringLiteral("40,000"));
  QCOMPARE(sizes[names.indexOf(QStringLiteral("sparse.bin"))], QStringLiteral("1,056,768"));
  QCOMPARE(sizes[names.indexOf(QStringLiteral("note.txt"))], QStringLiteral("100"));
}

void ResultListWindowTest::enterInTheSearchBoxSearches() {
  QLineEdit* box = h_->Ui().EditFileNameSearch;
  box->setFocus();
  box->setText(QStringLiteral("photo"));
  // Clearing the caption first means the wait below sees the caption this search sets, not one
  // left from the scan.
  h_->Ui().PanelAllFile->clear();
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(QTest::qWaitFor([&] { return h_->PanelAllFileCaption() == QStringLiteral("Searching completed."); }));
  // The caption alone can come before the list is filled, so the test also waits for the harness
  // to go idle.
  QVERIFY(h_->WaitUntilIdle());
  QCOMPARE(h_->ResultNames(), (QStringList{"Holiday Photos Summer.jpg", "photo1.jpg", "photo2.jpg"}));
}

void ResultListWindowTest::longTextsHaveTheirWholeTextAsTooltip() {
  QAbstractItemModel* model = h_->Ui().ListView2->model();
  // Right after init the list is in scan order, so the index in scanOrder_ is the model's row.
  const int row = static_cast<int>(scanOrder_.indexOf(QStringLiteral("photo2.jpg")));
  QCOMPARE(model->index(row, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("photo2.jpg"));
  QCOMPARE(model->index(row, 10).data(Qt::ToolTipRole).toString(), QStringLiteral("trip/day2"));
  const auto longName = std::find_if(scanOrder_.begin(), scanOrder_.end(),
                                     [](const QString& name) { return name.startsWith(QStringLiteral("long_name_")); });
  QVERIFY(longName != scanOrder_.end());
  // The long name's tooltip must hold the full name, as the list stores it.
  QCOMPARE(model->index(static_cast<int>(longName - scanOrder_.begin()), 1).data(Qt::ToolTipRole).toString(), *longName);
}

void ResultListWindowTest::tickBoxesFitTheirRows_data() {
  QTest::addColumn<bool>("styled");
  QTest::newRow("plain style") << false;
  QTest::newRow("Lavender Classico") << true;
}

void ResultListWindowTest::tickBoxesFitTheirRows() {
  QFETCH(bool, styled);
  // The style sheet is set on the application, which every test shares, so it is cleared again at
  // the end.
  qApp->setStyleSheet(styled ? LavenderClassicoStyleSheet() : QString());
  QTreeView* list = h_->Ui().ListView2;
  // Lets the new style sheet take effect before the rows are measured.
  QApplication::processEvents();
  for (int row : {0, 1, 5}) {
    const QModelIndex tick = list->model()->index(row, 0);
    QStyleOptionViewItem option;
    // The option is built as the view's own would be for a ticked cell in column 0, so the style
    // returns the box it would draw.
    option.initFrom(list);
    option.rect = list->visualRect(tick);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = Qt::Checked;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    // The whole box, with a pixel free above and below it.
    QVERIFY2(option.rect.adjusted(0, 1, 0, -1).contains(box),
             qPrintable(QStringLiteral("row %1: box %2 px high in a row of %3 px").arg(row).arg(box.height()).arg(option.rect.height())));
  }
  qApp->setStyleSheet(QString());
}

}  // namespace velmora::testing

QTEST_MAIN(velmora::testing::ResultListWindowTest)
#include "result_list_window_test.moc"
