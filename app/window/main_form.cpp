/*
 * A Qt main window that serves as the view for MainForm. The constructor builds the controls, a
 * WindowHandOver whose queue goes to the core, the MainForm itself, a result-list model over the
 * core's ListView1 state, and a repeating timer, then starts the core. Control signals go to
 * TFormMainF handlers or straight to form_ methods, and the core calls back through the view
 * methods at the end of the file. Placement fits the client to the screen and fits again once the
 * real frame margins are known. Closing asks the core first, then stops the workers and the timer.
 */
#include "app/window/main_form.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include "app/core/results/result_columns.h"
#include "app/window/elided_label.h"
#include "app/window/font_choice.h"
#include "app/window/help_form.h"
#include "app/window/preview_panel.h"
#include "app/window/result_list_model.h"
#include "app/window/special_progress_bar.h"
#include "app/window/window_hand_over.h"
#include "app/window/window_placement.h"

namespace velmora {

namespace {

// Doubles each ampersand, so a path such as C:\A&B shows its ampersand instead of underlining B as
// a shortcut key.
QString WithoutMnemonics(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// An empty optional stays empty, and a chosen text becomes a UTF-8 std::string.
std::optional<std::string> ToStd(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return text->toStdString();
}

// A drop-down list as wide as its longest item, which it shows whole: the
// closed box is narrower than some items ("NTFS Drive 0 (49.0 MiB, Label)").
void ShowItemsWhole(QComboBox* box) {
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) {
    widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
  }
  box->view()->setTextElideMode(Qt::ElideNone);
  // The popup's minimum width is the widest item plus two scroll-bar widths. For example, a
  // 200-pixel item with 16-pixel scroll bars gives 232.
  box->view()->setMinimumWidth(widest + 2 * box->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

}  // namespace

// The order matters. form_ needs the built controls and handOver_'s queue, resultList_ needs
// form_'s state, and ConnectHandlers needs resultList_ and timer1_ to exist. The handlers are all
// connected before form_->Start(), and the timer starts after it.
TFormMainF::TFormMainF(MainFormSetup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("FormMainF"));
  setFont(TahomaFont(11));
  resize(kClientWidth, kClientHeight);
  ui_ = BuildMainFormControls(this);
  handOver_ = new WindowHandOver(this);
  // The core sees this window only through the MainFormView interface.
  MainFormView& view = *this;
  form_ = std::make_unique<MainForm>(setup_.ForCore(), view, handOver_->Queue());
  resultList_ = new ResultListModel(form_->State().ListView1, this);
  SetUpResultList();
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(kTimerInterval);
  ConnectHandlers();
  form_->Start();
  timer1_->start();
  formHelpF_ = new TFormHelpF(this);
}

QSize TFormMainF::StepsMinimumSize() const {
  // expandedTo takes the larger of the hint and the set minimum in each dimension.
  const QSize content = ui_.Content->minimumSizeHint().expandedTo(ui_.Content->minimumSize());
  const int list = ui_.PanelList->minimumSizeHint().height();
  // The height stacks the content, the list panel's minimum and the status bar. For example, 400 +
  // 120 + 22 gives 542.
  return {content.width(), content.height() + list + MainWindowPlan::kStatusBarHeight};
}

void TFormMainF::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitBandsView(ui_, size());
}

void TFormMainF::PlaceOnItsScreen() {
  const QScreen* shown = screen();
  // With no screen yet, nothing is placed and placed_ stays false, so event() does not try to
  // refit.
  if (shown == nullptr) return;
  // Until the window system has framed the window, room for a title bar and
  // borders is kept.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  // The estimated frame is one border width on each side, plus the title-bar height on top.
  placedFrame_ = QMargins(border, title + border, border, border);
  const QMargins known = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  // The real margins replace the estimate only once the window is shown and the system reports
  // non-null margins.
  if (isVisible() && !known.isNull()) placedFrame_ = known;
  FitOnScreen(shown->availableGeometry(), placedFrame_);
  placed_ = true;
}

bool TFormMainF::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The first move or resize after the window system has framed the window:
  // fit it again with the frame it really has.
  const auto type = event->type();
  // This refit happens only after a first placement and at most once: frameKnown_ is set at the
  // first non-null frame, so later moves by the user are left alone.
  if (placed_ && !frameKnown_ && isVisible() && windowHandle() != nullptr &&
      (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose)) {
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull()) {
      frameKnown_ = true;
      // A frame equal to the estimate needs no second placement.
      if (frame != placedFrame_) PlaceOnItsScreen();
    }
  }
  return handled;
}

void TFormMainF::FitOnScreen(const QRect& available, const QMargins& frame) {
  // PlaceWindow gets the screen's free area, the designed client size, the smallest workable size
  // and the frame. Its minimum size is set before its client size, then the window moves to its
  // frame's top-left corner.
  const WindowPlacement placement =
      PlaceWindow(available, QSize(kClientWidth, kClientHeight), StepsMinimumSize(), frame);
  setMinimumSize(placement.minimumClient);
  resize(placement.client);
  move(placement.frame.topLeft());
}

TFormMainF::~TFormMainF() {
  // The destructor stops the workers and the timer before the child controls are deleted. form_, a
  // member, is destroyed only after this body.
  form_->StopWorkers();
  timer1_->stop();
  // The controls show the state below; they go first.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TFormMainF::SetUpResultList() {
  QTreeView* list = ui_.ListView2;
  list->setModel(resultList_);
  // Wraps core UTF-8 views; the size is cast to int.
  const auto text = [](std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); };
  const auto headerWidth = [list, text](std::string_view caption) {
    return list->header()->fontMetrics().horizontalAdvance(text(caption));
  };
  const auto rowWidth = [list, text](std::string_view cell) { return list->fontMetrics().horizontalAdvance(text(cell)); };
  // Hidden columns get no width. The others get ResultColumns::Width, measured with the header
  // font for captions and the list font for cells.
  for (int column = 0; column < ResultList::kColumnCount; ++column) {
    if (ResultColumns::Hidden(column)) {
      list->setColumnHidden(column, true);
    } else {
      list->header()->resizeSection(column, ResultColumns::Width(column, headerWidth, rowWidth));
    }
  }
  // Columns in the order the core gives: "Recoverable" beside the name.
  for (int visual = 0; visual < ResultList::kColumnCount; ++visual) {
    const int column = ResultColumns::kShownOrder[static_cast<std::size_t>(visual)];
    // Moves each logical column to its display position in turn. visualIndex is looked up afresh
    // each time because earlier moves shift positions.
    list->header()->moveSection(list->header()->visualIndex(column), visual);
  }
  // The filter lets eventFilter take Space and Enter before the tree view does.
  list->installEventFilter(this);
  // PlaceCheckAll runs again whenever a header section is resized, the header's geometry changes
  // or the list scrolls sideways, and once now.
  const auto place = [this] { PlaceCheckAll(ui_); };
  connect(list->header(), &QHeaderView::sectionResized, this, place);
  connect(list->header(), &QHeaderView::geometriesChanged, this, place);
  connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  PlaceCheckAll(ui_);
}

void TFormMainF::ConnectHandlers() {
  connect(ui_.ToolButton3, &QToolButton::clicked, this, &TFormMainF::ToolButton3Click);
  connect(ui_.ToolButton4, &QToolButton::clicked, this, &TFormMainF::ToolButton4Click);
  connect(ui_.ToolButton1, &QToolButton::clicked, this, &TFormMainF::ToolButton1Click);
  connect(ui_.SpeedButton1, &QPushButton::clicked, this, &TFormMainF::SpeedButton1Click);
  // activated fires only on a user choice, also when the same item is chosen again, so filling the
  // list by code raises nothing.
  connect(ui_.ComboBoxDevices, &QComboBox::activated, this, &TFormMainF::ComboBoxDevicesChange);
  // currentIndexChanged also fires on changes made by code, which is why SetFileSystemItems and
  // ChooseFileSystemItem block the box's signals.
  connect(ui_.ComboBox1, &QComboBox::currentIndexChanged, this, &TFormMainF::ComboBox1Change);
  connect(ui_.SpeedButton3, &QPushButton::clicked, this, &TFormMainF::SpeedButton3Click);
  connect(ui_.SpeedButton5, &QPushButton::clicked, this, &TFormMainF::SpeedButton5Click);
  connect(ui_.DelDirPath, &QPushButton::clicked, this, &TFormMainF::DelDirPathClick);
  connect(ui_.SpeedButton6, &QPushButton::clicked, this, &TFormMainF::SpeedButton6Click);
  connect(ui_.SpeedButton2, &QPushButton::clicked, this, &TFormMainF::SpeedButton2Click);
  // Return in the search field runs the same handler as its button.
  connect(ui_.EditFileNameSearch, &QLineEdit::returnPressed, this, &TFormMainF::SpeedButton2Click);
  connect(ui_.SpeedButton4, &QPushButton::clicked, this, &TFormMainF::SpeedButton4Click);
  connect(ui_.ListView2->header(), &QHeaderView::sectionClicked, this, &TFormMainF::ListView2ColumnClick);
  // toggled fires on changes made by code too, which is why SetCheckAll blocks the box's signals.
  connect(ui_.CheckBox1, &QCheckBox::toggled, this, &TFormMainF::CheckBox1Click);
  // Clicked, not toggled: only the user's click is remembered.
  connect(ui_.CheckBoxKeepFolders, &QCheckBox::clicked, this,
          [this](bool checked) { form_->CheckBoxKeepFoldersClick(checked); });
  connect(resultList_, &ResultListModel::RowTickChanged, this,
          [this](bool checked) { form_->RowTickChanged(checked); });
  connect(timer1_, &QTimer::timeout, this, &TFormMainF::Timer1Timer);
  connect(ui_.ListView2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // When there is no current row, the invalid index is passed on as nullopt.
            form_->ResultRowChosen(current.isValid() ? std::optional<std::size_t>(current.row()) : std::nullopt);
          });
  connect(ui_.PanelPreview->HexBox(), &QCheckBox::toggled, this,
          [this](bool checked) { form_->CheckBoxPreviewHexClick(checked); });
}

bool TFormMainF::eventFilter(QObject* watched, QEvent* event) {
  // Space, Return and Enter on the result list flip the focused row's tick and are consumed. Other
  // keys and other watched objects go to the base filter.
  if (watched == ui_.ListView2 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
      ToggleFocusedRow();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormMainF::ToggleFocusedRow() {
  const QModelIndex current = ui_.ListView2->currentIndex();
  if (!current.isValid()) return;
  const QModelIndex tick = resultList_->index(current.row(), ResultList::kTickColumn);
  // The tick is read from the tick column of the current row, whichever column has focus, and the
  // opposite state is written through the model's setData.
  const bool checked = resultList_->data(tick, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
  resultList_->setData(tick, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QString TFormMainF::ReadSetting(const QString& key) const {
  return QString::fromStdString(form_->ReadSetting(key.toStdString()));
}

bool TFormMainF::WriteSetting(const QString& key, const QString& value) {
  return form_->WriteSetting(key.toStdString(), value.toStdString());
}

void TFormMainF::CheckBox1Click() { form_->CheckBox1Click(ui_.CheckBox1->isChecked()); }

void TFormMainF::closeEvent(QCloseEvent* event) {
  // The core may refuse to close, and the ignored event keeps the window open.
  if (!form_->MayClose()) {
    event->ignore();
    return;
  }
  // Gone from the screen at once, even when a scan is in the middle of loading
  // an MFT that cannot be interrupted.
  formHelpF_->hide();
  hide();
  // The destructor also calls StopWorkers and stops the timer.
  form_->StopWorkers();
  timer1_->stop();
  event->accept();
}

// What the logic shows and reads.

void TFormMainF::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

// Going through close() means closeEvent, and with it the core's MayClose check, applies to closes
// asked for by the core too.
void TFormMainF::CloseWindow() { close(); }

// Any value other than kFileSystems focuses SpeedButton1.
void TFormMainF::FocusFirst(FirstFocus focus) {
  (focus == FirstFocus::kFileSystems ? static_cast<QWidget*>(ui_.ComboBox1) : ui_.SpeedButton1)->setFocus();
}

void TFormMainF::SetDriveItems(const std::vector<std::string>& texts) {
  ui_.ComboBoxDevices->clear();
  for (const std::string& text : texts) ui_.ComboBoxDevices->addItem(QString::fromStdString(text));
  // Index -1 shows no drive as chosen after filling.
  ui_.ComboBoxDevices->setCurrentIndex(-1);
  ShowItemsWhole(ui_.ComboBoxDevices);
}

void TFormMainF::ChooseDriveItem(int index) { ui_.ComboBoxDevices->setCurrentIndex(index); }

void TFormMainF::SetFileSystemItems(const std::vector<std::string>& texts) {
  // Filling the list is no choice of the user's.
  const QSignalBlocker quiet(ui_.ComboBox1);
  ui_.ComboBox1->clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const QString text = QString::fromStdString(texts[i]);
    // Each item carries its position as data, which ChosenFileSystem reads back as the index; the
    // full text also serves as its tooltip.
    ui_.ComboBox1->addItem(text, static_cast<int>(i));
    ui_.ComboBox1->setItemData(static_cast<int>(i), text, Qt::ToolTipRole);
  }
  ui_.ComboBox1->setCurrentIndex(-1);
  ShowItemsWhole(ui_.ComboBox1);
}

int TFormMainF::ChosenFileSystem() const {
  bool valid = false;
  const int index = ui_.ComboBox1->currentData().toInt(&valid);
  // Returns -1 when nothing is chosen: at index -1, currentData is invalid and toInt reports
  // failure.
  return valid ? index : -1;
}

// Closes the open list too: a command item chosen from it can ask a question
// next, which must not open under the list.
void TFormMainF::ChooseFileSystemItem(int index) {
  const QSignalBlocker quiet(ui_.ComboBox1);
  // The signals are blocked, so choosing by code does not run ComboBox1Change.
  ui_.ComboBox1->setCurrentIndex(index);
  ui_.ComboBox1->hidePopup();
}

void TFormMainF::ShowOutputFolder(const std::string& caption, const std::string& tooltip) {
  // Ampersands are doubled, so the button shows them literally instead of as shortcut keys.
  ui_.DelDirPath->setText(WithoutMnemonics(QString::fromStdString(caption)));
  ui_.DelDirPath->setToolTip(QString::fromStdString(tooltip));
}

void TFormMainF::ShowKeepFolders(bool checked) { ui_.CheckBoxKeepFolders->setChecked(checked); }

std::string TFormMainF::SearchText() const { return ui_.EditFileNameSearch->text().toStdString(); }

const ResultList& TFormMainF::ShownRows() const { return resultList_->Rows(); }
void TFormMainF::ClearResultRows() { resultList_->Clear(); }
void TFormMainF::AppendResultRows(const std::vector<std::size_t>& masterIndexes) { resultList_->Append(masterIndexes); }
void TFormMainF::SetAllResultRowsChecked(bool checked) { resultList_->SetAllChecked(checked); }
void TFormMainF::SortResultRows(int column) { resultList_->SortBy(column); }
void TFormMainF::SetResultListEnabled(bool enabled) { ui_.ListView2->setEnabled(enabled); }
bool TFormMainF::CheckAllTicked() const { return ui_.CheckBox1->isChecked(); }

bool TFormMainF::DeepListingTicked() const { return ui_.CheckBoxDeepListing->isChecked(); }
bool TFormMainF::CarveTicked() const { return ui_.CheckBoxCarve->isChecked(); }

void TFormMainF::ShowPreview(const RowPreview& preview) { ui_.PanelPreview->Show(preview); }

void TFormMainF::SetCheckAll(bool checked) {
  // The signals are blocked, so setting the box by code does not run CheckBox1Click and pass a
  // click on to the core.
  const QSignalBlocker keepRowTicks(ui_.CheckBox1);
  ui_.CheckBox1->setChecked(checked);
}

void TFormMainF::SetStatusPanels(const std::optional<std::string>& panel0, const std::optional<std::string>& panel1) {
  // An empty optional leaves that panel's text as it is, as in the hand-over's ShowPanelsNow.
  if (panel0) ui_.StatusPanel0->setText(QString::fromStdString(*panel0));
  if (panel1) ui_.StatusPanel1->setText(QString::fromStdString(*panel1));
}

void TFormMainF::SetStatusMessage(const std::string& message) {
  ui_.StatusMessage->setText(QString::fromStdString(message));
}

void TFormMainF::SetPanelAllFile(const std::string& caption) {
  ui_.PanelAllFile->setText(QString::fromStdString(caption));
}

void TFormMainF::ShowProgress(bool visible, int position, const std::string& caption) {
  // The position and caption are set even when the bar is hidden, so it shows current values when
  // next made visible.
  ui_.JvSpecialProgress1->setVisible(visible);
  ui_.JvSpecialProgress1->SetPosition(position);
  ui_.JvSpecialProgress1->SetCaption(QString::fromStdString(caption));
}

void TFormMainF::ShowProgressDetail(const std::string& detail) {
  ui_.StatusProgress->setText(QString::fromStdString(detail));
  // An empty detail hides the progress field.
  ui_.StatusProgress->setVisible(!detail.empty());
}

void TFormMainF::SetCommandStates(const CommandStates& states) {
  // A control about to be disabled hands the focus to the list, not to the
  // next control in the Tab order ("Abort list-making", where Enter aborts).
  const QWidget* focused = QApplication::focusWidget();
  // The focus is checked before anything is disabled, because the check needs to know which
  // control is about to lose it.
  const bool losesFocus =
      focused != nullptr && ((focused == ui_.SpeedButton4 && !states.restore) ||
                             (focused == ui_.SpeedButton3 && !states.scan) ||
                             (focused == ui_.SpeedButton2 && !states.search) ||
                             (focused == ui_.DelDirPath && !states.outputFolder));
  // The focus moves before setEnabled(false) runs, since disabling the focused control would pass
  // the focus on in Tab order.
  if (losesFocus) ui_.ListView2->setFocus();
  // Each flag enables a group. outputFolder covers the folder button and the keep-folders box,
  // chooseSource covers SpeedButton1 and both lists, and scan covers the scan button and its two
  // options.
  ui_.DelDirPath->setEnabled(states.outputFolder);
  ui_.CheckBoxKeepFolders->setEnabled(states.outputFolder);
  ui_.SpeedButton1->setEnabled(states.chooseSource);
  ui_.ComboBoxDevices->setEnabled(states.chooseSource);
  ui_.ComboBox1->setEnabled(states.chooseSource);
  ui_.SpeedButton3->setEnabled(states.scan);
  ui_.CheckBoxDeepListing->setEnabled(states.scan);
  ui_.CheckBoxCarve->setEnabled(states.scan);
  ui_.SpeedButton2->setEnabled(states.search);
  ui_.SpeedButton4->setEnabled(states.restore);
}

// Only replaces the viewer's document; the viewer is not shown.
void TFormMainF::LoadGuide(const std::string& rtf) { formHelpF_->LoadDocument(rtf); }

// Shows whatever document was last loaded, without reloading it.
void TFormMainF::ShowGuide() { formHelpF_->ShowOverMainWindow(); }

void TFormMainF::ShowError(const std::string& text) { setup_.prompts->ShowError(this, QString::fromStdString(text)); }

// The box opens from the event loop, after the worker's hand-over has
// returned: a hand-over must not run a dialog's loop of its own.
void TFormMainF::ShowErrorLater(const std::string& text) {
  // The lambda holds its own QString copy of the text, so the queued call does not depend on the
  // caller's string still existing.
  QMetaObject::invokeMethod(
      this, [this, report = QString::fromStdString(text)] { setup_.prompts->ShowError(this, report); },
      Qt::QueuedConnection);
}

void TFormMainF::ShowMessage(const std::string& text) {
  setup_.prompts->ShowMessage(this, QString::fromStdString(text));
}

bool TFormMainF::Confirm(const std::string& question) {
  return setup_.prompts->Confirm(this, QString::fromStdString(question));
}

std::optional<bool> TFormMainF::ConfirmOrCancel(const std::string& question) {
  return setup_.prompts->ConfirmOrCancel(this, QString::fromStdString(question));
}

// An empty optional from the prompts stays empty, and a chosen folder is converted to UTF-8.
std::optional<std::string> TFormMainF::ChooseFolder(const std::string& title, const std::string& startFolder) {
  return ToStd(setup_.prompts->ChooseFolder(this, QString::fromStdString(title), QString::fromStdString(startFolder)));
}

std::optional<std::string> TFormMainF::ChooseDiskImage() { return ToStd(setup_.prompts->ChooseDiskImage(this)); }

}  // namespace velmora
