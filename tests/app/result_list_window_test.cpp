// The result list after a scan of a fixture volume: ticks, "Check All", the
// name search and sorting by a column header.
#include <QCheckBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "app/window/result_list_model.h"
#include "fixture_volume.h"
#include "platform/utf16.h"
#include "search/row_compare.h"
#include "window_harness.h"

namespace velmora::testing {

namespace {

QString FixtureImage() {
  return QString::fromStdString((FixtureDir("ntfs-1k") / "volume.img").string());
}

QStringList ColumnTexts(const QTreeView* list, int column) {
  QStringList texts;
  for (int row = 0; row < list->model()->rowCount(); ++row) texts << list->model()->index(row, column).data().toString();
  return texts;
}

QList<bool> Ticks(const QTreeView* list) {
  QList<bool> ticks;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    ticks << (list->model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
  }
  return ticks;
}

void ClickHeader(QTreeView* list, int column) {
  QHeaderView* header = list->header();
  const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

bool IsRising(const QStringList& texts) {
  for (qsizetype i = 1; i < texts.size(); ++i) {
    if (CompareRowTexts(Utf8ToUtf16(texts[i - 1].toStdString()), Utf8ToUtf16(texts[i].toStdString())) > 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

class ResultListWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void checkAllTicksEveryRowAndSearchUnticksThem();
  void searchMatches_data();
  void searchMatches();
  void headerClickSortsRisingAndSearchRestoresScanOrder();
  void tickColumnHeaderLeavesTheOrder();
  void sizeColumnSortsByNumber();

 private:
  std::unique_ptr<WindowHarness> h_;
  QStringList scanOrder_;
};

void ResultListWindowTest::init() {
  h_ = std::make_unique<WindowHarness>(QStringList{FixtureImage()});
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

  QTest::mouseClick(checkAll, Qt::LeftButton);
  QVERIFY(h_->SearchInNames(QStringLiteral(".txt")));
  QVERIFY(!checkAll->isChecked());
  QVERIFY(!Ticks(list).isEmpty());
  QVERIFY(!Ticks(list).contains(true));
}

void ResultListWindowTest::searchMatches_data() {
  QTest::addColumn<QString>("fragment");
  QTest::addColumn<QStringList>("names");  // empty: every row in scan order
  QTest::newRow("empty") << QString() << QStringList();
  QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList();
  QTest::newRow("capitals fold") << QStringLiteral("REPORT.TXT") << QStringList{"report.txt", "report.txt"};
  QTest::newRow("blank counts") << QStringLiteral(" Photos") << QStringList{"Holiday Photos Summer.jpg"};
  QTest::newRow("non-ASCII capitals do not fold") << QStringLiteral("FOTÓ") << QStringList{};
  QTest::newRow("non-ASCII as typed") << QStringLiteral("Fotó") << QStringList{"Fotó Ünïcødé 日本語.txt"};
  QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{};
}

void ResultListWindowTest::searchMatches() {
  QFETCH(QString, fragment);
  QFETCH(QStringList, names);
  QVERIFY(h_->SearchInNames(fragment));
  const QStringList expected = names.isEmpty() && fragment.trimmed().isEmpty() ? scanOrder_ : names;
  QCOMPARE(h_->ResultNames(), expected);
  QCOMPARE(h_->StatusPanel(0), QStringLiteral("The number of added elements: "));
  QCOMPARE(h_->StatusPanel(1), QString::number(expected.size()));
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
  ClickHeader(list, 1);
  QCOMPARE(h_->ResultNames(), sorted);

  ClickHeader(list, 6);
  QVERIFY(IsRising(ColumnTexts(list, 6)));

  QVERIFY(h_->SearchInNames(QString()));
  QCOMPARE(h_->ResultNames(), scanOrder_);
}

void ResultListWindowTest::tickColumnHeaderLeavesTheOrder() {
  QTreeView* list = h_->Ui().ListView2;
  ClickHeader(list, 1);
  const QStringList sorted = h_->ResultNames();
  emit list->header()->sectionClicked(0);
  QCOMPARE(h_->ResultNames(), sorted);
}

void ResultListWindowTest::sizeColumnSortsByNumber() {
  QTreeView* list = h_->Ui().ListView2;
  ClickHeader(list, 8);
  const QStringList sizes = ColumnTexts(list, 8);
  for (qsizetype i = 1; i < sizes.size(); ++i) QVERIFY(sizes[i - 1].toULongLong() <= sizes[i].toULongLong());
}

}  // namespace velmora::testing

QTEST_MAIN(velmora::testing::ResultListWindowTest)
#include "result_list_window_test.moc"
