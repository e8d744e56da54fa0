// The main window without a disk: layout, settings file, guide viewer,
// progress bar and the checks made before a restore.
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "app/core/progress_state.h"
#include "app/core/status_texts.h"
#include "app/window/choice_box.h"
#include "app/window/help_form.h"
#include "app/window/lavender_style.h"
#include "app/window/special_progress_bar.h"
#include "app/window/window_placement.h"
#include "ntfs_builder.h"
#include "window_harness.h"

namespace velmora::testing {

namespace {

// Reads a whole file as UTF-8; a file that cannot be opened gives the literal "<missing>", so a
// comparison against expected content fails and shows that marker instead of matching an empty
// string.
QString ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  return QString::fromUtf8(file.readAll());
}

// Creates or truncates the file at `path` and writes the bytes as given, with no newline
// conversion; the settings tests rely on that to feed exact CRLF or LF text.
void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// The controls of the six steps, which must all stay usable.
QList<QWidget*> StepControls(const MainFormControls& ui) {
  // Eleven controls, listed in step order, that the sizing tests must find whole or scrollable
  // into view; the label widgets of the steps are not included.
  return {ui.SpeedButton1, ui.ComboBoxDevices, ui.ComboBox1,   ui.SpeedButton3, ui.SpeedButton5,
          ui.DelDirPath,   ui.EditFileNameSearch, ui.SpeedButton2, ui.SpeedButton6, ui.SpeedButton4,
          ui.CheckBoxKeepFolders};
}

// Whether as much of `control` as fits the window's scroll area can be seen
// there as it stands: all of it, or a control wider than the window as wide
// as the window.
bool ShownAsFarAsItFits(const MainFormControls& ui, QWidget* control) {
  // Works in viewport coordinates: maps the control's top-left into the viewport and intersects
  // its rectangle with the visible area. A 900-pixel-wide control in a 600-pixel viewport passes
  // only if 600 pixels of it are visible; a 100x20 control must show all 100x20.
  const QRect viewport = ui.ScrollArea->viewport()->rect();
  const QRect shown = viewport.intersected(QRect(control->mapTo(ui.ScrollArea->viewport(), QPoint(0, 0)), control->size()));
  return shown.size() == control->size().boundedTo(viewport.size());
}

}  // namespace

// Each private slot below is run by QTest as a separate test case in declaration order; a `_data`
// slot supplies rows to the slot of the same name without it.
class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutShowsTheSixStepsTheToolbarAndTheStatusBar();
  void resultListGrowsWithTheWindow();
  void longStatusTextsAreElidedAndNeverWidenTheWindow();
  void placementKeepsTheWindowOnItsWorkArea_data();
  void placementKeepsTheWindowOnItsWorkArea();
  void theWindowFitsTheScreenAndKeepsEveryStepUsable();
  void focusStartsOnStepOneAndTabFollowsTheSteps();
  void focusedControlsShowAFrame();
  void escapeClosesTheGuideViewer();
  void fileSystemsShowTheirSizeAndLabel();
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
  void restoreBeforeAnyListSaysSo();
  void closeProgramAndExitClosesBothWindows();
};

void MainFormTest::layoutShowsTheSixStepsTheToolbarAndTheStatusBar() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  const MainFormControls& ui = h.Ui();
  // Title and base font are fixed values; the step-number labels below use a larger 21-pixel font
  // than this 11-pixel window font.
  QCOMPARE(w.windowTitle(), QStringLiteral("Velmora 1.0.2"));
  QCOMPARE(w.font().pixelSize(), 11);

  // Pairs of object name and caption for the six step labels; `findChild` looks them up by object
  // name, so renaming a label in the form breaks this lookup.
  const QList<QPair<const char*, const char*>> steps = {{"Label2", "1;"}, {"Label4", "2;"},  {"Label6", "3;"},
                                                        {"Label9", "4;"}, {"Label11", "5;"}, {"Label12", "6;"}};
  for (const auto& [name, text] : steps) {
    const auto* label = w.findChild<QLabel*>(QLatin1String(name));
    QVERIFY2(label != nullptr, name);
    QCOMPARE(label->text(), QLatin1String(text));
    QCOMPARE(label->font().pixelSize(), 21);
  }

  QStringList toolbar;
  // Rebuilds the toolbar as text: separators become "|", and only actions backed by a QToolButton
  // contribute their caption, so the expected list also checks where separators fall.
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
  // The last entry of the device box is the disk-image choice, ending in a single ellipsis
  // character (U+2026), not three dots.
  QCOMPARE(ui.ComboBoxDevices->itemText(ui.ComboBoxDevices->count() - 1), QStringLiteral("Disk image\u2026"));

  QStringList captions;
  QAbstractItemModel* model = ui.ListView2->model();
  // Collects header captions by logical column index, which stays the same when sections are moved
  // or hidden.
  for (int column = 0; column < model->columnCount(); ++column) {
    captions << model->headerData(column, Qt::Horizontal).toString();
  }
  QCOMPARE(captions, (QStringList{"", "File name", "attribute", "deleted", "clusters", "itemindexes", "Create Date",
                                  "Modification Date", "Size", "Recoverable", "Folder"}));
  // The "deleted", "clusters" and "itemindexes" columns exist in the model but are hidden from
  // view.
  for (int hidden : {3, 4, 5}) QVERIFY(ui.ListView2->isColumnHidden(hidden));
  QCOMPARE(ui.ListView2->header()->sectionSize(1), 240);
  // "Recoverable" comes right after the name, whole within the list at the
  // window's first width.
  const int recoverable = 9;
  // Logical column 9 has been moved to visual position 2, that is, straight after the tick column
  // and the name. Its right edge must fall inside the viewport at the starting width.
  QCOMPARE(ui.ListView2->header()->visualIndex(recoverable), 2);
  QVERIFY(ui.ListView2->header()->sectionViewportPosition(recoverable) +
              ui.ListView2->header()->sectionSize(recoverable) <=
          ui.ListView2->viewport()->width());

  // "Check All" stands over the tick column's header cell.
  QHeaderView* header = ui.ListView2->header();
  // Rectangle of header section 0 (the tick column) in header-viewport coordinates; the "Check
  // All" box's geometry must lie inside it.
  const QRect tickHeader(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
  QCOMPARE(ui.CheckBox1->text(), QStringLiteral("Check All"));
  QVERIFY(ui.CheckBox1->isVisible());
  QVERIFY(tickHeader.contains(ui.CheckBox1->geometry()));

  // "Keep folder structure" stands beside step 6's button, in its row and
  // within the steps' width; it starts unticked (no settings file).
  QCOMPARE(ui.CheckBoxKeepFolders->text(), QStringLiteral("Keep folder structure"));
  QVERIFY(!ui.CheckBoxKeepFolders->isChecked());
  QCOMPARE(ui.CheckBoxKeepFolders->parentWidget(), ui.SpeedButton4->parentWidget());
  const QRect restore = ui.SpeedButton4->geometry();
  const QRect keep = ui.CheckBoxKeepFolders->geometry();
  // The keep-folders box must start to the right of the restore button and end before the steps'
  // width constant, so it never widens the step area.
  QVERIFY(keep.left() > restore.right() && keep.right() < kStepsWidth);
  QVERIFY(keep.top() >= restore.top() && keep.bottom() <= restore.bottom());

  QCOMPARE(ui.StatusPanel0->width(), 250);
  QCOMPARE(ui.StatusPanel1->width(), 100);
  // Left panel is right-aligned; the progress bar starts hidden because no progress text has been
  // set yet.
  QVERIFY(ui.StatusPanel0->alignment() & Qt::AlignRight);
  QVERIFY(!ui.JvSpecialProgress1->isVisible());
}

void MainFormTest::resultListGrowsWithTheWindow() {
  WindowHarness h;
  QTreeView* list = h.Ui().ListView2;
  const QSize before = list->size();
  // Resizes well beyond the starting size; QTRY_VERIFY polls until layouts settle. The list must
  // take more than 200 extra pixels in each direction, so it is the part that stretches.
  h.Window().resize(1100, 760);
  QTRY_VERIFY(list->width() > before.width() + 200 && list->height() > before.height() + 200);
}

void MainFormTest::longStatusTextsAreElidedAndNeverWidenTheWindow() {
  // A disk image deep in folders with long names: the status bar says that
  // it holds no NTFS file system, naming its whole path.
  QTemporaryDir root;
  QString deep = root.path();
  // Four nested folders of 200 letters each ('a' to 'd' repeated), which gives an image path over
  // 800 characters long.
  for (int level = 0; level < 4; ++level) deep += QLatin1Char('/') + QString(200, QLatin1Char('a' + level));
  QVERIFY(QDir().mkpath(deep));
  const QString image = deep + QStringLiteral("/zeros.img");
  // 64 KiB of zero bytes: a readable image with no NTFS boot sector, which makes the window report
  // a "no file system" message that contains the whole path.
  WriteFile(image, QByteArray(1 << 16, '\0'));
  WindowHarness h({image});
  QVERIFY(QTest::qWaitForWindowExposed(&h.Window()));
  QApplication::processEvents();
  const QSize before = h.Window().size();
  // Records both the current size and the minimum size hint, so the test can later check that long
  // texts changed neither.
  const QSize minimumBefore = h.Window().minimumSizeHint();

  const QString message = QStringLiteral("No NTFS file system found on %1. %2").arg(image, QString::fromUtf8(kNoFileSystemHint));
  QCOMPARE(h.StatusMessage(), message);
  h.Ui().PanelAllFile->setText(QStringLiteral("Completed: ") + message);
  QApplication::processEvents();
  // Neither the long status message nor the long completion text may grow the window or its
  // minimum width; both labels must instead elide, end in U+2026, carry the full text as tooltip,
  // and keep their right edge inside the window.
  QCOMPARE(h.Window().size(), before);
  QVERIFY(h.Window().minimumSizeHint().width() <= minimumBefore.width());
  for (ElidedLabel* label : {h.Ui().StatusMessage, h.Ui().PanelAllFile}) {
    QVERIFY(label->IsElided());
    QVERIFY(label->ShownText().endsWith(QChar(0x2026)));
    QCOMPARE(label->toolTip(), label->text());
    QVERIFY(label->mapTo(&h.Window(), QPoint(label->width(), 0)).x() <= h.Window().width());
  }
  // A text that fits shows whole, without a tooltip.
  h.Ui().StatusMessage->setText(QStringLiteral("2 files written, 0 failed."));
  QVERIFY(!h.Ui().StatusMessage->IsElided());
  QVERIFY(h.Ui().StatusMessage->toolTip().isEmpty());
}

void MainFormTest::placementKeepsTheWindowOnItsWorkArea_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QMargins>("frame");
  QTest::addColumn<QSize>("client");
  QTest::addColumn<QSize>("minimum");
  // Preferred client size 778x416 and minimum 778x360 are the inputs passed to PlaceWindow; each
  // row gives the expected client and minimum for one work area and frame.
  const QSize preferred(778, 416);
  const QMargins frame(4, 24, 4, 4);
  QTest::newRow("large screen") << QRect(0, 0, 1920, 1040) << frame << preferred << QSize(778, 360);
  // 683x384 work area less a frame of 4+4 horizontally and 24+4 vertically leaves 675x356, so both
  // the client size and the minimum shrink to that.
  QTest::newRow("1366x768 at scale 2") << QRect(0, 0, 683, 384) << frame << QSize(675, 356) << QSize(675, 356);
  // Width fits (778+8=786 within 800), but the height is capped at 400-28=372; the 360 minimum
  // still fits, so it is kept.
  QTest::newRow("work area beside a panel") << QRect(64, 30, 800, 400) << frame << QSize(778, 372)
                                            << QSize(778, 360);
  // With no frame the width is capped at 700, and the preferred height 416 fits in 500; the
  // minimum width drops to 700 as well.
  QTest::newRow("no frame") << QRect(0, 0, 700, 500) << QMargins() << QSize(700, 416) << QSize(700, 360);
}

void MainFormTest::placementKeepsTheWindowOnItsWorkArea() {
  QFETCH(QRect, available);
  QFETCH(QMargins, frame);
  QFETCH(QSize, client);
  QFETCH(QSize, minimum);
  const WindowPlacement placement = PlaceWindow(available, QSize(778, 416), QSize(778, 360), frame);
  QCOMPARE(placement.client, client);
  QCOMPARE(placement.minimumClient, minimum);
  // The outer frame rectangle is the client size grown by the frame margins and must lie inside
  // the work area.
  QCOMPARE(placement.frame.size(), client.grownBy(frame));
  QVERIFY(available.contains(placement.frame));
  // Centred: as much room on the left as on the right, give or take a pixel.
  QVERIFY(std::abs((placement.frame.left() - available.left()) - (available.right() - placement.frame.right())) <= 1);
}

void MainFormTest::theWindowFitsTheScreenAndKeepsEveryStepUsable() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  const MainFormControls& ui = h.Ui();
  const QSize steps = w.StepsMinimumSize();
  // The steps' minimum width is at least the design client width, so the window can never be
  // narrower than its step band.
  QVERIFY(steps.width() >= TFormMainF::kClientWidth);

  // A screen with room: the window cannot be made smaller than its steps,
  // and at that size every step is whole without scrolling.
  const auto whole = [&ui](QWidget* control) {
    return ShownAsFarAsItFits(ui, control) && control->width() <= ui.ScrollArea->viewport()->width();
  };
  // On a large screen the window opens at the design client size, and its minimum size equals the
  // steps' minimum.
  w.FitOnScreen(QRect(0, 0, 1920, 1040), QMargins(4, 24, 4, 4));
  QCOMPARE(w.size(), QSize(TFormMainF::kClientWidth, TFormMainF::kClientHeight));
  QCOMPARE(w.minimumSize(), steps);
  // A resize request below the minimum is clamped by Qt, so the window settles at exactly the
  // steps' size.
  w.resize(396, 328);
  QTRY_COMPARE(w.size(), steps);
  // At that minimum size every step control must be wholly visible and no wider than the viewport,
  // so no scrolling is needed.
  for (QWidget* control : StepControls(ui)) QVERIFY2(whole(control), qPrintable(control->objectName()));
  QVERIFY(ui.ListView2->height() >= kListMinimumHeight);

  // A screen smaller than the steps (1366x768 at scale 2): the window fits
  // the work area and its content scrolls to every step.
  const QRect small(0, 0, 683, 384);
  w.FitOnScreen(small, QMargins(4, 24, 4, 4));
  // The 675x356 limit matches the 1366x768-at-scale-2 placement row above; the window plus its
  // 4/24/4/4 frame must fit the work area.
  QTRY_VERIFY(w.width() <= 675 && w.height() <= 356);
  QVERIFY(small.contains(QRect(w.pos(), w.size().grownBy(QMargins(4, 24, 4, 4)))));
  for (QWidget* control : StepControls(ui)) {
    // The harness scrolls the area so the control can be seen; then as much of it as the viewport
    // allows must be visible.
    ScrollIntoView(ui, control);
    QVERIFY2(ShownAsFarAsItFits(ui, control), qPrintable(control->objectName()));
  }
  // The list keeps the height the bands leave: below them and their scroll
  // bars, above the status bar, all of it in the window.
  const QRect list(ui.ListView2->mapTo(&w, QPoint(0, 0)), ui.ListView2->size());
  // The result list sits outside the scrolling area, below it and above the status bar, and keeps
  // its minimum height even on the small screen.
  QVERIFY(list.top() > ui.ScrollArea->geometry().bottom());
  QVERIFY(list.bottom() < ui.StatusBar1->geometry().top());
  QVERIFY(ui.ListView2->height() >= kListMinimumHeight);
}

void MainFormTest::focusStartsOnStepOneAndTabFollowsTheSteps() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // After activation, focus starts on step 1's button.
  QCOMPARE(QApplication::focusWidget(), h.Ui().SpeedButton1);

  QStringList order;
  // Nineteen Tab presses record the focus chain; after the last press the chain must wrap back to
  // SpeedButton1, which checks it is closed.
  for (int step = 0; step < 19; ++step) {
    order << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(order, (QStringList{"SpeedButton1", "ComboBoxDevices", "ComboBox1", "SpeedButton3", "SpeedButton5",
                               "CheckBoxDeepListing", "DelDirPath", "CheckBoxCarve", "EditFileNameSearch", "SpeedButton2",
                               "SpeedButton6", "SpeedButton4", "CheckBoxKeepFolders", "CheckBox1", "ListView2",
                               "CheckBoxPreviewHex", "ToolButton3", "ToolButton4", "ToolButton1"}));
  QCOMPARE(QApplication::focusWidget(), h.Ui().SpeedButton1);
}

void MainFormTest::focusedControlsShowAFrame() {
  // The stylesheet is set before the harness builds the window, so the controls are created under
  // it; it is cleared after the inner scope has destroyed the window, so later tests run unstyled.
  qApp->setStyleSheet(LavenderClassicoStyleSheet());
  {
    WindowHarness h;
    TFormMainF& w = h.Window();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const MainFormControls& ui = h.Ui();
    for (QWidget* control : QList<QWidget*>{ui.ToolButton3, ui.ToolButton1, ui.SpeedButton1, ui.ComboBoxDevices,
                                             ui.ComboBox1, ui.DelDirPath, ui.EditFileNameSearch, ui.SpeedButton4,
                                             ui.CheckBox1}) {
      // Moves focus to the list first, so each control is grabbed unfocused and then after
      // tab-focus; the two images must differ, which shows a visible focus frame.
      ui.ListView2->setFocus();
      QApplication::processEvents();
      const QImage unfocused = control->grab().toImage();
      control->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      QVERIFY2(control->hasFocus(), qPrintable(control->objectName()));
      QVERIFY2(control->grab().toImage() != unfocused, qPrintable(control->objectName()));
    }
  }
  qApp->setStyleSheet(QString());
}

void MainFormTest::escapeClosesTheGuideViewer() {
  WindowHarness h;
  TFormHelpF& viewer = h.Window().FormHelpF();
  // Both the guide and the about command open the same viewer; Escape sent to its text area must
  // hide it, while the main window stays open.
  for (QToolButton* command : {h.Ui().ToolButton3, h.Ui().ToolButton4}) {
    QTest::mouseClick(command, Qt::LeftButton);
    QVERIFY(viewer.isVisible());
    QTest::keyClick(viewer.RichEditHelp(), Qt::Key_Escape);
    QVERIFY(!viewer.isVisible());
  }
  QVERIFY(h.Window().isVisible());
}

void MainFormTest::fileSystemsShowTheirSizeAndLabel() {
  // A volume with a label in its $Volume entry, at sector 2048 of a disk
  // whose partition table lists it.
  VolumeBuilder volume;
  // Record 3 is given a `$Volume` name and a resident attribute that holds the label in UTF-16,
  // including non-ASCII letters.
  volume.SetRecord(3, RecordBuilder().FileName(u"$Volume").ResidentAttribute(0x60, Utf16(u"Ünïcødé DATA")).Build());
  // Builds the volume image starting at sector 2048, and writes the first MBR partition entry at
  // byte 446.
  Bytes disk = volume.Build(2048);
  // Fields of the first entry: start sector at +8, sector count at +12 (sectors after the 2048
  // offset), and the type byte at +4.
  Put32(disk, 446 + 8, 2048);
  Put32(disk, 446 + 12, static_cast<std::uint32_t>(disk.size() / 512 - 2048));
  disk[446 + 4] = std::byte{0x07};
  // Boot signature bytes at 510 and 511, so the sector is taken as a partition table.
  disk[510] = std::byte{0x55};
  disk[511] = std::byte{0xAA};
  QTemporaryDir folder;
  const QString image = folder.path() + QStringLiteral("/labelled.img");
  WriteFile(image, QByteArray(reinterpret_cast<const char*>(disk.data()), static_cast<qsizetype>(disk.size())));

  WindowHarness h({image});
  // Two entries in the file-system box: the labelled volume and one other item.
  QCOMPARE(h.Ui().ComboBox1->count(), 2);
  // The item shows the drive number, size in MiB with one decimal, and the volume label; the same
  // text is stored as the item's tooltip.
  const QString text = QStringLiteral("NTFS Drive 0 (1.0 MiB, Ünïcødé DATA)");
  QCOMPARE(h.Ui().ComboBox1->itemText(0), text);
  QCOMPARE(h.Ui().ComboBox1->itemData(0, Qt::ToolTipRole).toString(), text);

  // Chosen, in a closed box too narrow for it: the size and label shown, the
  // whole item as the box's tooltip.
  auto* box = qobject_cast<ChoiceBox*>(h.Ui().ComboBox1);
  QVERIFY(box != nullptr);
  box->setCurrentIndex(0);
  // Narrows the closed box to the item text's own width; the frame and arrow leave less room, so
  // the text must be elided.
  box->resize(box->fontMetrics().horizontalAdvance(text), box->height());
  const QString shown = box->ShownText();
  // Elision cuts the "NTFS Drive" prefix in the middle, so the start, the ellipsis and the
  // size-and-label tail all stay visible.
  QVERIFY2(shown.startsWith(QStringLiteral("NT")) && shown.contains(QStringLiteral("\u2026")) &&
               shown.endsWith(QStringLiteral(" 0 (1.0 MiB, Ünïcødé DATA)")),
           qPrintable(shown));
  QCOMPARE(box->toolTip(), text);
}

void MainFormTest::startUpShowsTheStoredOutputFolder_data() {
  // The "-" sentinel means that no settings file is written before the restart.
  QTest::addColumn<QByteArray>("settings");  // "-": no settings file
  QTest::addColumn<QString>("caption");
  QTest::newRow("no settings file") << QByteArray("-") << QStringLiteral("Choose");
  // An empty value or a missing key both leave the default "Choose" caption.
  QTest::newRow("empty value") << QByteArray("[Settings]\nDelDirPath->Caption=\n") << QStringLiteral("Choose");
  QTest::newRow("key absent") << QByteArray("[Settings]\nOther=1\n") << QStringLiteral("Choose");
  // CRLF line endings are accepted, and a stored folder is shown even when it no longer exists.
  QTest::newRow("folder that no longer exists")
      << QByteArray("[Settings]\r\nDelDirPath->Caption=/nowhere/restored\r\n") << QStringLiteral("/nowhere/restored");
  // Section and key match regardless of case, and spaces around the key and value are trimmed.
  QTest::newRow("written by hand") << QByteArray("[settings]\n  deldirpath->caption = /data/out  \n")
                                   << QStringLiteral("/data/out");
}

void MainFormTest::startUpShowsTheStoredOutputFolder() {
  QFETCH(QByteArray, settings);
  QFETCH(QString, caption);
  WindowHarness h;
  // The settings file is written after the harness starts, so Restart is what makes the window
  // read it.
  if (settings != "-") WriteFile(h.SettingsPath(), settings);
  h.Restart();
  QCOMPARE(h.Window().DelDirPathCaption(), caption);
  QCOMPARE(h.Window().windowTitle(), QStringLiteral("Velmora 1.0.2"));
  // The program folder always ends with '/', so paths can be appended to it directly, as the other
  // tests do with "docs/about.rtf".
  QVERIFY(QString::fromStdString(h.Window().State().ProgramFolder).endsWith(QLatin1Char('/')));
}

void MainFormTest::chosenFolderIsWrittenAndComesBackAtTheNextStart() {
  WindowHarness h;
  // A folder name with accents, an ampersand and CJK characters checks that the path survives the
  // caption, the tooltip and the settings file unchanged.
  const QString folder = h.NewOutputFolder() + QStringLiteral("/Récupéré & 日本");
  QVERIFY(QDir().mkpath(folder));
  h.ChooseOutputFolder(folder);
  QCOMPARE(h.Prompts().folderTitle, QStringLiteral("Select directory"));
  QCOMPARE(h.Prompts().folderStart, QString());
  QCOMPARE(h.Window().DelDirPathCaption(), folder);
  QCOMPARE(h.Ui().DelDirPath->toolTip(), folder);
  // The key is written literally, "->" and all.
  QCOMPARE(ReadFile(h.SettingsPath()), QStringLiteral("[Settings]\nDelDirPath->Caption=") + folder + "\n");
  h.Restart();
  QCOMPARE(h.Window().DelDirPathCaption(), folder);
  QVERIFY(h.Prompts().errors.isEmpty());
  // The chooser opens at the remembered folder.
  h.Prompts().folderAnswer.reset();
  QTest::mouseClick(h.Ui().DelDirPath, Qt::LeftButton);
  QCOMPARE(h.Prompts().folderStart, folder);
}

void MainFormTest::cancelledChooserChangesNothing() {
  WindowHarness h;
  // No answer queued, so the chooser returns nothing: the caption stays "Choose" and no settings
  // file is created.
  h.Prompts().folderAnswer.reset();
  QTest::mouseClick(h.Ui().DelDirPath, Qt::LeftButton);
  QCOMPARE(h.Window().DelDirPathCaption(), QStringLiteral("Choose"));
  QVERIFY(!QFile::exists(h.SettingsPath()));
}

void MainFormTest::unwritableSettingsFileIsReported() {
  WindowHarness h;
  // Puts the settings file inside a folder that does not exist, so writing it fails.
  const QString unwritable = h.ProgramFolder() + QStringLiteral("no such folder/Velmora.ini");
  h.SetSettingsPath(unwritable);
  h.Restart();
  const QString folder = h.NewOutputFolder();
  h.ChooseOutputFolder(folder);
  // Exactly one error is reported, naming the full settings path.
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
  // The viewer title has a leading space.
  QCOMPARE(viewer.windowTitle(), QStringLiteral(" Velmora HELP"));
  QVERIFY(shownText().startsWith(QStringLiteral("Restore Guide")));
  QVERIFY(shownText().contains(QStringLiteral("Never restore onto the disk you are recovering.")));
  QVERIFY(viewer.RichEditHelp()->isReadOnly());
  QCOMPARE(viewer.RichEditHelp()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // First fragment of the first block is the document title, which must be bold.
  const QTextCharFormat title = viewer.RichEditHelp()->document()->begin().begin().fragment().charFormat();
  QCOMPARE(title.fontWeight(), static_cast<int>(QFont::Bold));

  // The search help and the about command replace the text in the same viewer; findChildren
  // confirms that only one viewer exists.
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
  // Deletes the about document from the harness program folder, so loading it fails.
  QVERIFY(QFile::remove(about));
  QTest::mouseClick(h.Ui().ToolButton4, Qt::LeftButton);
  // The error names the file in quotes and gives the system reason; the viewer is not shown.
  QCOMPARE(h.Prompts().errors,
           QStringList{QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(about)});
  QVERIFY(!h.Window().FormHelpF().isVisible());

  QTest::mouseClick(h.Ui().ToolButton3, Qt::LeftButton);
  QVERIFY(h.Window().FormHelpF().isVisible());
  const QString guide = h.Window().FormHelpF().RichEditHelp()->toPlainText();
  // A failed load leaves the viewer as it was.
  QTest::mouseClick(h.Ui().ToolButton4, Qt::LeftButton);
  // A second failed load adds a second error but leaves the guide visible and its text unchanged.
  QCOMPARE(h.Prompts().errors.size(), 2);
  QVERIFY(h.Window().FormHelpF().isVisible());
  QCOMPARE(h.Window().FormHelpF().RichEditHelp()->toPlainText(), guide);
}

void MainFormTest::progressBarIsShownExactlyWhileThereIsProgressText() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  // Stops the real timer, so that only the explicit Timer1Timer calls below advance the progress.
  w.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  SpecialProgressBar* bar = h.Ui().JvSpecialProgress1;
  h.Ui().PanelAllFile->setText(QStringLiteral("List of the files done."));

  // With empty progress text the bar stays hidden.
  w.Timer1Timer();
  QVERIFY(!bar->isVisible());

  w.State().Progress.SetText(kPreparingText);
  w.Timer1Timer();
  QVERIFY(bar->isVisible());
  QCOMPARE(bar->Caption(), QString::fromLatin1(kPreparingText));
  // While text is set, the bar shows it as its caption and its position follows the window's tick
  // counter.
  QCOMPARE(bar->Position(), w.ProgressTick());

  w.State().Progress.SetText("");
  w.Timer1Timer();
  QVERIFY(!bar->isVisible());
  // Clearing the progress text hides the bar again, and the completion text set earlier is kept.
  QCOMPARE(h.PanelAllFileCaption(), QStringLiteral("List of the files done."));
}

void MainFormTest::progressPositionWrapsFrom999To0() {
  WindowHarness h;
  TFormMainF& w = h.Window();
  w.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  w.State().Progress.SetText("working");
  int highest = 0;
  // Ticks until the counter reaches 999 and records the highest bar position seen; the bar must
  // reach 999 before the next tick.
  while (w.ProgressTick() != 999) {
    w.Timer1Timer();
    highest = std::max(highest, h.Ui().JvSpecialProgress1->Position());
  }
  // One more tick past 999 wraps both the counter and the bar to 0.
  w.Timer1Timer();
  QCOMPARE(w.ProgressTick(), 0);
  QCOMPARE(h.Ui().JvSpecialProgress1->Position(), 0);
  QCOMPARE(highest, 999);
}

void MainFormTest::restoreWithoutAnOutputFolderSaysSo() {
  WindowHarness h;
  const QString noFolder = QStringLiteral("No have selected folder for the restored elements.");
  // With no folder chosen, the restore click only shows a message; no worker starts and the button
  // stays enabled.
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  QCOMPARE(h.Prompts().messages, QStringList{noFolder});
  QVERIFY(!h.Window().IsAnyWorkerRunning());
  QVERIFY(h.Ui().SpeedButton4->isEnabled());

  // A folder removed after it was chosen.
  const QString folder = h.NewOutputFolder();
  h.ChooseOutputFolder(folder);
  // The folder is deleted after it was chosen; the restore click must check that it still exists.
  QVERIFY(QDir(folder).removeRecursively());
  QTest::mouseClick(h.Ui().SpeedButton4, Qt::LeftButton);
  // Messages accumulate, so the list holds the earlier message followed by the one about the
  // missing folder.
  QCOMPARE(h.Prompts().messages,
           (QStringList{noFolder, QStringLiteral("The folder %1 does not exist (any more). Was its disk unplugged? "
                                                 "Choose the output folder again in step 4.")
                                      .arg(folder)}));
  QVERIFY(!h.Window().IsAnyWorkerRunning());
}

void MainFormTest::restoreBeforeAnyListSaysSo() {
  WindowHarness h;
  h.ChooseOutputFolder(h.NewOutputFolder());
  // With a valid folder but no list yet, the restore finishes with "Nothing restored." and the
  // status bar explains that step 3 comes first.
  QVERIFY(h.Restore(QStringLiteral("Nothing restored.")));
  QCOMPARE(h.StatusPanel(0), QStringLiteral("Element has not been selected "));
  QCOMPARE(h.StatusPanel(1), QStringLiteral("..."));
  QCOMPARE(h.StatusMessage(), QStringLiteral("There is no list yet: make the list of deleted files first (step 3)."));
}

void MainFormTest::closeProgramAndExitClosesBothWindows() {
  WindowHarness h;
  // Opens the viewer first, so the exit command is checked to close the viewer as well as the main
  // window.
  QTest::mouseClick(h.Ui().ToolButton3, Qt::LeftButton);
  QVERIFY(h.Window().FormHelpF().isVisible());
  QTest::mouseClick(h.Ui().ToolButton1, Qt::LeftButton);
  QVERIFY(!h.Window().isVisible());
  QVERIFY(!h.Window().FormHelpF().isVisible());
}

}  // namespace velmora::testing

// QTEST_MAIN creates the QApplication and runs every test slot; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(velmora::testing::MainFormTest)
#include "main_form_test.moc"
