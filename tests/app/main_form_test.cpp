// The main window without a disk: layout, settings file, guide viewer,
// progress bar and the checks made before a restore.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "app/core/progress_state.h"
#include "app/window/help_form.h"
#include "app/window/special_progress_bar.h"
#include "window_harness.h"

namespace velmora::testing {

namespace {

QString ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  return QString::fromUtf8(file.readAll());
}

void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutShowsTheSixStepsTheToolbarAndTheStatusBar();
  void resultListGrowsWithTheWindow();
  void startUpShowsTheStoredOutputFolder_data();
  void startUpShowsTheStoredOutputFolder();
  void chosenFolderIsWrittenAndComesBackAtTheNextStart();
  void cancelledChooserChangesNothing();
  void unwritableSettingsFileIsReported();
  void guideCommandsShowTheirDocumentsInOneViewer();
  void missingGuideDocumentGivesTheOpenError();
  void progressBarIsShownExactlyWhileThereIsProgressText();
  void progressPositionWrapsFrom999To0();
  void restoreWithoutAnOutputFolderSaysSo();
  void closeProgramAndExitClosesBothWindows();
};

void MainFormTest::layoutShowsTheSixStepsTheToolbarAndTheStatusBar() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  const MainFormControls& ui = h.Ui();
  QCOMPARE(w.windowTitle(), QStringLiteral("Velmora 1.0.2"));
  QCOMPARE(w.font().pixelSize(), 11);

  const QList<QPair<const char*, const char*>> steps = {{"Label2", "1;"}, {"Label4", "2;"},  {"Label6", "3;"},
                                                        {"Label9", "4;"}, {"Label11", "5;"}, {"Label12", "6;"}};
  for (const auto& [name, text] : steps) {
    const auto* label = w.findChild<QLabel*>(QLatin1String(name));
    QVERIFY2(label != nullptr, name);
    QCOMPARE(label->text(), QLatin1String(text));
    QCOMPARE(label->font().pixelSize(), 21);
  }

  QStringList toolbar;
  for (QAction* action : ui.ToolBar1->actions()) {
    if (action->isSeparator()) {
      toolbar << QStringLiteral("|");
    } else if (auto* button = qobject_cast<QToolButton*>(ui.ToolBar1->widgetForAction(action))) {
      toolbar << button->text();
    }
  }
  QCOMPARE(toolbar, (QStringList{"|", "Restore Guide", "|", "About", "|", "Close Program and Exit", "|"}));
  QCOMPARE(ui.ToolButton3->size(), QSize(118, 21));

  QCOMPARE(ui.SpeedButton1->text(), QStringLiteral("List drivers "));
  QCOMPARE(ui.SpeedButton3->text(), QStringLiteral("Making system list"));
  QCOMPARE(ui.SpeedButton5->text(), QStringLiteral("Abort list-making"));
  QCOMPARE(ui.SpeedButton2->text(), QStringLiteral("Search in names"));
  QCOMPARE(ui.SpeedButton4->text(), QStringLiteral("Restoring selected files in the selected directory"));
  QCOMPARE(ui.DelDirPath->text(), QStringLiteral("Choose"));
  QCOMPARE(ui.ComboBoxDevices->itemText(ui.ComboBoxDevices->count() - 1), QStringLiteral("Disk image\u2026"));

  QStringList captions;
  QAbstractItemModel* model = ui.ListView2->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    captions << model->headerData(column, Qt::Horizontal).toString();
  }
  QCOMPARE(captions, (QStringList{"", "File name", "attribute", "deleted", "clusters", "itemindexes", "Create Date",
                                  "Modification Date", "Size", "Folder"}));
  for (int hidden : {3, 4, 5}) QVERIFY(ui.ListView2->isColumnHidden(hidden));
  QCOMPARE(ui.ListView2->header()->sectionSize(1), 380);

  // "Check All" stands over the tick column's header cell.
  QHeaderView* header = ui.ListView2->header();
  const QRect tickHeader(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
  QCOMPARE(ui.CheckBox1->text(), QStringLiteral("Check All"));
  QVERIFY(ui.CheckBox1->isVisible());
  QVERIFY(tickHeader.contains(ui.CheckBox1->geometry()));

  QCOMPARE(ui.StatusPanel0->width(), 250);
  QCOMPARE(ui.StatusPanel1->width(), 100);
  QVERIFY(ui.StatusPanel0->alignment() & Qt::AlignRight);
  QVERIFY(!ui.JvSpecialProgress1->isVisible());
}

void MainFormTest::resultListGrowsWithTheWindow() {
  WindowHarness h;
  QTreeView* list = h.Ui().ListView2;
  const QSize before = list->size();
  h.Window().resize(1100, 760);
  QTRY_VERIFY(list->width() > before.width() + 200 && list->height() > before.height() + 200);
}

void MainFormTest::startUpShowsTheStoredOutputFolder_data() {
  QTest::addColumn<QByteArray>("settings");  // "-": no settings file
  QTest::addColumn<QString>("caption");
  QTest::newRow("no settings file") << QByteArray("-") << QStringLiteral("Choose");
  QTest::newRow("empty value") << QByteArray("[Settings]\nDelDirPath->Caption=\n") << QStringLiteral("Choose");
  QTest::newRow("key absent") << QByteArray("[Settings]\nOther=1\n") << QStringLiteral("Choose");
  QTest::newRow("folder that no longer exists")
      << QByteArray("[Settings]\r\nDelDirPath->Caption=/nowhere/restored\r\n") << QStringLiteral("/nowhere/restored");
  QTest::newRow("written by hand") << QByteArray("[settings]\n  deldirpath->caption = /data/out  \n")
                                   << QStringLiteral("/data/out");
}

void MainFormTest::startUpShowsTheStoredOutputFolder() {
  QFETCH(QByteArray, settings);
  QFETCH(QString, caption);
  WindowHarness h;
  if (settings != "-") WriteFile(h.SettingsPath(), settings);
  h.Restart();
  QCOMPARE(h.Window().DelDirPathCaption(), caption);
  QCOMPARE(h.Window().windowTitle(), QStringLiteral("Velmora 1.0.2"));
  QVERIFY(QString::fromStdString(h.Window().State().ProgramFolder).endsWith(QLatin1Char('/')));
}

void MainFormTest::chosenFolderIsWrittenAndComesBackAtTheNextStart() {
  WindowHarness h;
  const QString folder = h.NewOutputFolder() + QStringLiteral("/Récupéré & 日本");
  QVERIFY(QDir().mkpath(folder));
  h.ChooseOutputFolder(folder);
  QCOMPARE(h.Prompts().folderTitle, QStringLiteral("Select directory"));
  QCOMPARE(h.Window().DelDirPathCaption(), folder);
  // The key is written literally, "->" and all.
  QCOMPARE(ReadFile(h.SettingsPath()), QStringLiteral("[Settings]\nDelDirPath->Caption=") + folder + "\n");
  h.Restart();
  QCOMPARE(h.Window().DelDirPathCaption(), folder);
  QVERIFY(h.Prompts().errors.isEmpty());
}

void MainFormTest::cancelledChooserChangesNothing() {
  WindowHarness h;
  h.Prompts().folderAnswer.reset();
  QTest::mouseClick(h.Ui().DelDirPath, Qt::LeftButton);
  QCOMPARE(h.Window().DelDirPathCaption(), QStringLiteral("Choose"));
  QVERIFY(!QFile::exists(h.SettingsPath()));
}

void MainFormTest::unwritableSettingsFileIsReported() {
  WindowHarness h;
  const QString unwritable = h.ProgramFolder() + QStringLiteral("no such folder/Velmora.ini");
  h.SetSettingsPath(unwritable);
  h.Restart();
  const QString folder = h.NewOutputFolder();
  h.ChooseOutputFolder(folder);
  QCOMPARE(h.Prompts().errors, QStringList{QStringLiteral("Unable to write to ") + unwritable});
  // The chosen folder is used for the rest of the run all the same.
  QCOMPARE(h.Window().DelDirPathCaption(), folder);
}

void MainFormTest::guideCommandsShowTheirDocumentsInOneViewer() {
  WindowHarness h;
  TFormHelpF& viewer = h.Window().FormHelpF();
  QVERIFY(!viewer.isVisible());
  const auto shownText = [&viewer] { return viewer.RichEditHelp()->toPlainText(); };

  QTest::mouseClick(h.Ui().ToolButton3, Qt::LeftButton);
  QVERIFY(viewer.isVisible());
  QCOMPARE(viewer.windowTitle(), QStringLiteral(" Velmora HELP"));
  QVERIFY(shownText().startsWith(QStringLiteral("Restore Guide")));
  QVERIFY(shownText().contains(QStringLiteral("Never restore onto the disk you are recovering.")));
  QVERIFY(viewer.RichEditHelp()->isReadOnly());
  QCOMPARE(viewer.RichEditHelp()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  const QTextCharFormat title = viewer.RichEditHelp()->document()->begin().begin().fragment().charFormat();
  QCOMPARE(title.fontWeight(), static_cast<int>(QFont::Bold));

  QTest::mouseClick(h.Ui().SpeedButton6, Qt::LeftButton);
  QVERIFY(shownText().startsWith(QStringLiteral("Searching by name")));
  QTest::mouseClick(h.Ui().ToolButton4, Qt::LeftButton);
  QVERIFY(shownText().startsWith(QStringLiteral("Velmora 1.0.2")));
  QCOMPARE(h.Window().findChildren<TFormHelpF*>().size(), 1);

  // Closed by the user, it comes back with the next command.
  viewer.close();
  QVERIFY(!viewer.isVisible());
  QTest::mouseClick(h.Ui().SpeedButton6, Qt::LeftButton);
  QVERIFY(viewer.isVisible());
  QVERIFY(h.Prompts().errors.isEmpty());
}

void MainFormTest::missingGuideDocumentGivesTheOpenError() {
  WindowHarness h;
  const QString about = h.ProgramFolder() + QStringLiteral("docs/about.rtf");
  QVERIFY(QFile::remove(about));
  QTest::mouseClick(h.Ui().ToolButton4, Qt::LeftButton);
  QCOMPARE(h.Prompts().errors,
           QStringList{QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(about)});
  QVERIFY(!h.Window().FormHelpF().isVisible());

  QTest::mouseClick(h.Ui().ToolButton3, Qt::LeftButton);
  QVERIFY(h.Window().FormHelpF().isVisible());
  const QString guide = h.Window().FormHelpF().RichEditHelp()->toPlainText();
  // A failed load leaves the viewer as it was.
  QTest::mouseClick(h.Ui().ToolButton4, Qt::LeftButton);
  QCOMPARE(h.Prompts().errors.size(), 2);
  QVERIFY(h.Window().FormHelpF().isVisible());
  QCOMPARE(h.Window().FormHelpF().RichEditHelp()->toPlainText(), guide);
}

void MainFormTest::progressBarIsShownExactlyWhileThereIsProgressText() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  w.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  SpecialProgressBar* bar = h.Ui().JvSpecialProgress1;
  h.Ui().PanelAllFile->setText(QStringLiteral("List of the files done."));

  w.Timer1Timer();
  QVERIFY(!bar->isVisible());

  w.State().Progress.SetText(kPreparingText);
  w.Timer1Timer();
  QVERIFY(bar->isVisible());
  QCOMPARE(bar->Caption(), QString::fromLatin1(kPreparingText));
  QCOMPARE(bar->Position(), w.ProgressTick());

  w.State().Progress.SetText("");
  w.Timer1Timer();
  QVERIFY(!bar->isVisible());
  QCOMPARE(h.PanelAllFileCaption(), QStringLiteral("List of the files done."));
}

void MainFormTest::progressPositionWrapsFrom999To0() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  w.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  w.State().Progress.SetText("working");
  int highest = 0;
  while (w.ProgressTick() != 999) {
    w.Timer1Timer();
    highest = std::max(highest, h.Ui().JvSpecialProgress1->Position());
  }
  w.Timer1Timer();
  QCOMPARE(w.ProgressTick(), 0);
  QCOMPARE(h.Ui().JvSpecialProgress1->Position(), 0);
  QCOMPARE(highest, 999);
}

void MainFormTest::restoreWithoutAnOutputFolderSaysSo() {
  WindowHarness h;
  const QString noFolder = QStringLiteral("No have selected folder for the restored elements.");
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  QCOMPARE(h.Prompts().messages, QStringList{noFolder});
  QVERIFY(!h.Window().IsAnyWorkerRunning());
  QVERIFY(h.Ui().SpeedButton4->isEnabled());

  // A folder removed after it was chosen.
  const QString folder = h.NewOutputFolder();
  h.ChooseOutputFolder(folder);
  QVERIFY(QDir(folder).removeRecursively());
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  QCOMPARE(h.Prompts().messages, (QStringList{noFolder, noFolder}));
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

void MainFormTest::closeProgramAndExitClosesBothWindows() {
  WindowHarness h;
  QTest::mouseClick(h.Ui().ToolButton3, Qt::LeftButton);
  QVERIFY(h.Window().FormHelpF().isVisible());
  QTest::mouseClick(h.Ui().ToolButton1, Qt::LeftButton);
  QVERIFY(!h.Window().isVisible());
  QVERIFY(!h.Window().FormHelpF().isVisible());
}

}  // namespace velmora::testing

QTEST_MAIN(velmora::testing::MainFormTest)
#include "main_form_test.moc"
