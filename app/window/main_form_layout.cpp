#include "app/window/main_form_layout.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/core/results/result_list.h"
#include "app/window/elided_label.h"
#include "app/window/font_choice.h"
#include "app/window/result_row_delegate.h"
#include "app/window/special_progress_bar.h"

namespace velmora {

namespace {

constexpr int kToolbarBandHeight = 28;
constexpr int kStepsBandHeight = 97;
constexpr int kFolderBandHeight = 41;
constexpr int kStatusLineHeight = 24;
constexpr int kSearchBandHeight = 48;
constexpr int kStatusBarHeight = 20;
constexpr int kBarWidth = 3;
constexpr int kControlHeight = 21;
constexpr int kStepFontHeight = 21;
constexpr int kTickColumnWidth = 70;
// What a button's frame and padding take from its width.
constexpr int kButtonPadding = 12;

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QFrame* Band(QWidget* form, const char* name, int height) {
  auto* band = Named(new QFrame(form), name);
  if (height > 0) band->setFixedHeight(height);
  return band;
}

// A vertical bar that splits a band into columns.
void Bar(QFrame* band, const char* name, int x, int height) {
  Named(new QFrame(band), name)->setGeometry(x, 0, kBarWidth, height);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect geometry, bool wrap = false) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (geometry.height() <= 0) geometry.setHeight(label->sizeHint().height());
  if (geometry.width() <= 0) geometry.setWidth(label->sizeHint().width());
  label->setGeometry(geometry);
  return label;
}

// "1;" to "6;": the numbers of the steps.
void StepLabel(QWidget* parent, const char* name, const char* text, QPoint at) {
  QLabel* label = Label(parent, name, QString::fromLatin1(text), QRect(at, QSize(0, 0)));
  label->setFont(TahomaFont(kStepFontHeight));
  label->resize(label->sizeHint());
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = Named(new QPushButton(caption, parent), name);
  button->setFlat(true);
  button->setFocusPolicy(Qt::TabFocus);
  button->setGeometry(geometry);
  ShrinkFontToFit(*button, caption, geometry.width() - kButtonPadding);
  return button;
}

QComboBox* ChoiceList(QWidget* parent, const char* name, QPoint at, int width) {
  auto* list = Named(new QComboBox(parent), name);
  list->setEditable(false);
  list->setGeometry(QRect(at, QSize(width, kControlHeight)));
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return list;
}

// The picture of SpeedButton6: a red question mark in a red circle.
QIcon RedQuestionMark() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor red(0xD0, 0x10, 0x10);
  painter.setPen(QPen(red, 1.5));
  painter.drawEllipse(QRectF(1, 1, 14, 14));
  QFont font = TahomaFont(11);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
  return QIcon(picture);
}

void BuildToolbarBand(QWidget* form, MainFormControls& c) {
  c.Panel1 = Band(form, "Panel1", kToolbarBandHeight);
  c.ToolBar1 = Named(new QToolBar(c.Panel1), "ToolBar1");
  c.ToolBar1->setMovable(false);
  c.ToolBar1->setFloatable(false);
  c.ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* layout = new QVBoxLayout(c.Panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(c.ToolBar1);
  const auto separator = [&c](const char* name) { c.ToolBar1->addSeparator()->setObjectName(QString::fromLatin1(name)); };
  const auto button = [&c](const char* name, const char* caption) {
    auto* tool = Named(new QToolButton(c.ToolBar1), name);
    tool->setText(QString::fromLatin1(caption));
    tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tool->setFixedSize(118, kControlHeight);
    ShrinkFontToFit(*tool, tool->text(), tool->width() - kButtonPadding);
    c.ToolBar1->addWidget(tool);
    return tool;
  };
  separator("ToolButton6");
  c.ToolButton3 = button("ToolButton3", "Restore Guide");
  separator("ToolButton5");
  c.ToolButton4 = button("ToolButton4", "About");
  separator("ToolButton8");
  c.ToolButton1 = button("ToolButton1", "Close Program and Exit");
  separator("ToolButton10");
}

void BuildStepsBand(QWidget* form, MainFormControls& c) {
  QFrame* band = c.Panel2 = Band(form, "Panel2", kStepsBandHeight);
  Bar(band, "Shape1", 316, kStepsBandHeight);
  Bar(band, "Shape2", 564, kStepsBandHeight);

  StepLabel(band, "Label2", "1;", {8, 6});
  Label(band, "Label1", QStringLiteral("Choose the drive where you want to restore the deleted files"),
        QRect(32, 6, 236, 56), true);
  c.SpeedButton1 = Button(band, "SpeedButton1", QStringLiteral("List drivers "), QRect(8, 66, 129, kControlHeight));
  c.ComboBoxDevices = ChoiceList(band, "ComboBoxDevices", {152, 66}, 145);

  StepLabel(band, "Label4", "2;", {325, 6});
  Label(band, "Label3",
        QStringLiteral("Choose the file system from which you want to restore the deleted files."),
        QRect(354, 6, 188, 44), true);
  Label(band, "Label5", QStringLiteral("Possible file systems"), QRect(360, 52, 0, 0));
  c.ComboBox1 = ChoiceList(band, "ComboBox1", {360, 66}, 145);

  StepLabel(band, "Label6", "3;", {577, 6});
  Label(band, "Label7", QStringLiteral("Starting a search for deleted files"), QRect(609, 5, 166, 52), true);
  c.SpeedButton3 =
      Button(band, "SpeedButton3", QStringLiteral("Making system list"), QRect(592, 45, 161, kControlHeight));
  c.SpeedButton5 =
      Button(band, "SpeedButton5", QStringLiteral("Abort list-making"), QRect(592, 70, 161, kControlHeight));
}

void BuildFolderBand(QWidget* form, MainFormControls& c) {
  QFrame* band = c.Panel3 = Band(form, "Panel3", kFolderBandHeight);
  StepLabel(band, "Label9", "4;", {8, 6});
  Label(band, "Label10", QStringLiteral("Choose the directory where the recovered files should be saved."),
        QRect(36, 0, 0, 0));
  c.DelDirPath = Button(band, "DelDirPath", QStringLiteral("Choose"), QRect(36, 15, 725, 22));
  const QString deep = QStringLiteral("Also search the free space for older file records (slow)");
  c.CheckBoxDeepListing = Named(new QCheckBox(deep, band), "CheckBoxDeepListing");
  c.CheckBoxDeepListing->setGeometry(QRect(430, 0, 331, 15));
  c.CheckBoxDeepListing->setFocusPolicy(Qt::TabFocus);
  ShrinkFontToFit(*c.CheckBoxDeepListing, deep, c.CheckBoxDeepListing->width() - 2 * kButtonPadding);
}

void BuildStatusLine(QFrame* band, MainFormControls& c) {
  c.PanelAllFile = Named(new ElidedLabel(band), "PanelAllFile");
  c.PanelAllFile->setAlignment(Qt::AlignCenter);
  c.PanelAllFile->setFixedHeight(kStatusLineHeight);
  c.JvSpecialProgress1 = Named(new SpecialProgressBar(c.PanelAllFile), "JvSpecialProgress1");
  c.JvSpecialProgress1->hide();
  auto* layout = new QVBoxLayout(c.PanelAllFile);
  layout->setContentsMargins(10, 3, 3, 3);
  layout->addWidget(c.JvSpecialProgress1);
}

void BuildSearchBand(QFrame* band, MainFormControls& c) {
  QFrame* row = c.Panel5 = Band(band, "Panel5", kSearchBandHeight);
  Bar(row, "Shape3", 316, kSearchBandHeight);
  StepLabel(row, "Label11", "5;", {8, 6});
  QLabel* hint =
      Label(row, "Label13", QStringLiteral("ex: extension: .doc or word fragments: business"), QRect(35, 6, 0, 0));
  ShrinkFontToFit(*hint, hint->text(), 290 - 35 - 2);  // up to the question-mark button
  hint->resize(hint->sizeHint());
  c.EditFileNameSearch = Named(new QLineEdit(row), "EditFileNameSearch");
  c.EditFileNameSearch->setGeometry(51, 23, 149, kControlHeight);
  c.SpeedButton2 = Button(row, "SpeedButton2", QStringLiteral("Search in names"), QRect(207, 23, 103, 22));
  c.SpeedButton6 = Button(row, "SpeedButton6", QString(), QRect(290, 1, 23, kControlHeight));
  c.SpeedButton6->setIcon(RedQuestionMark());
  c.SpeedButton6->setIconSize(QSize(16, 16));
  c.SpeedButton6->raise();

  StepLabel(row, "Label12", "6;", {325, 6});
  Label(row, "Label8", QStringLiteral("Recover deleted files from selected folder"), QRect(359, 6, 0, 0));
  c.SpeedButton4 = Button(row, "SpeedButton4", QStringLiteral("Restoring selected files in the selected directory"),
                          QRect(359, 23, 242, 22));
  c.CheckBoxKeepFolders =
      Named(new QCheckBox(QStringLiteral("Keep folder structure"), row), "CheckBoxKeepFolders");
  c.CheckBoxKeepFolders->setGeometry(QRect(QPoint(609, 25), c.CheckBoxKeepFolders->sizeHint()));
}

void BuildResultList(QFrame* band, MainFormControls& c) {
  c.ListView2 = Named(new QTreeView(band), "ListView2");
  QTreeView* list = c.ListView2;
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  list->setFrameShape(QFrame::NoFrame);
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(true);
  list->header()->setSectionsMovable(false);
  list->header()->setSortIndicatorShown(false);
  list->header()->setStretchLastSection(true);
  list->setMinimumHeight(kListMinimumHeight);
  list->setItemDelegate(new ResultRowDelegate(list));

  c.CheckBox1 = Named(new QCheckBox(QStringLiteral("Check All"), list->header()->viewport()), "CheckBox1");
  c.CheckBox1->setFixedSize(std::max(63, c.CheckBox1->sizeHint().width()), 17);
}

void BuildWorkArea(QWidget* form, MainFormControls& c) {
  QFrame* band = c.Panel4 = Band(form, "Panel4", 0);
  BuildStatusLine(band, c);
  BuildSearchBand(band, c);
  BuildResultList(band, c);
  auto* layout = new QVBoxLayout(band);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(c.PanelAllFile);
  layout->addWidget(c.Panel5);
  auto* listLayout = new QVBoxLayout;
  listLayout->setContentsMargins(3, 3, 3, 3);
  listLayout->addWidget(c.ListView2);
  layout->addLayout(listLayout, 1);
}

void BuildStatusBar(QWidget* form, MainFormControls& c) {
  c.StatusBar1 = Named(new QStatusBar(form), "StatusBar1");
  c.StatusBar1->setFont(SegoeUiFont(12));
  c.StatusBar1->setFixedHeight(kStatusBarHeight);
  c.StatusBar1->setContentsMargins(5, 0, 3, 0);
  c.StatusBar1->setSizeGripEnabled(true);
  const auto panel = [&c](const char* name, int width, Qt::Alignment alignment) {
    auto* label = Named(new QLabel(c.StatusBar1), name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (width > 0) label->setFixedWidth(width);
    return label;
  };
  c.StatusPanel0 = panel("StatusPanel0", 250, Qt::AlignRight);
  c.StatusPanel1 = panel("StatusPanel1", 100, Qt::AlignLeft);
  c.StatusProgress = panel("StatusProgress", 0, Qt::AlignLeft);
  c.StatusMessage = Named(new ElidedLabel(c.StatusBar1), "StatusMessage");
  c.StatusBar1->addWidget(c.StatusPanel0);
  c.StatusBar1->addWidget(c.StatusPanel1);
  c.StatusBar1->addWidget(c.StatusProgress);
  c.StatusBar1->addWidget(c.StatusMessage, 1);
}

// Tab goes through the steps in their order, "Check All" before the list,
// and then to the toolbar.
void SetTabOrder(const MainFormControls& c) {
  QWidget* const chain[] = {c.SpeedButton1, c.ComboBoxDevices,    c.ComboBox1,    c.SpeedButton3, c.SpeedButton5,
                            c.CheckBoxDeepListing, c.DelDirPath, c.EditFileNameSearch, c.SpeedButton2, c.SpeedButton6,
                            c.SpeedButton4, c.CheckBoxKeepFolders, c.CheckBox1, c.ListView2, c.ToolButton3,
                            c.ToolButton4, c.ToolButton1};
  for (std::size_t i = 1; i < std::size(chain); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The bands on a content widget in a scroll area: on a screen too small for
// the steps, the window fits the screen and its content scrolls.
void BuildContent(QWidget* form, MainFormControls& c) {
  c.ScrollArea = Named(new QScrollArea(form), "MainScrollArea");
  c.ScrollArea->setFrameShape(QFrame::NoFrame);
  c.ScrollArea->setWidgetResizable(true);
  c.ScrollArea->setFocusPolicy(Qt::NoFocus);
  c.Content = Named(new QWidget, "MainContent");
  c.Content->setMinimumWidth(kStepsWidth);
  auto* layout = new QVBoxLayout(c.Content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget* band : {static_cast<QWidget*>(c.Panel1), static_cast<QWidget*>(c.Panel2),
                        static_cast<QWidget*>(c.Panel3)}) {
    layout->addWidget(band);
  }
  layout->addWidget(c.Panel4, 1);
  c.ScrollArea->setWidget(c.Content);
}

}  // namespace

MainFormControls BuildMainFormControls(QWidget* form) {
  MainFormControls controls;
  BuildToolbarBand(form, controls);
  BuildStepsBand(form, controls);
  BuildFolderBand(form, controls);
  BuildWorkArea(form, controls);
  BuildStatusBar(form, controls);
  BuildContent(form, controls);
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(controls.ScrollArea, 1);
  layout->addWidget(controls.StatusBar1);
  SetTabOrder(controls);
  return controls;
}

void PlaceCheckAll(const MainFormControls& controls) {
  QHeaderView* header = controls.ListView2->header();
  QCheckBox* checkAll = controls.CheckBox1;
  const int width = std::max(kTickColumnWidth, checkAll->width() + 6);
  if (header->sectionSize(ResultList::kTickColumn) < width) header->resizeSection(ResultList::kTickColumn, width);
  const int x = header->sectionViewportPosition(ResultList::kTickColumn) + 4;
  checkAll->move(x, std::max(0, (header->height() - checkAll->height()) / 2));
  checkAll->setVisible(x + checkAll->width() > 0);
}

}  // namespace velmora
