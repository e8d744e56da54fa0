/*
 * Builds the main window's widgets from the plan's tables of bands, bars, controls and tool
 * buttons, then stacks them: the toolbar and step bands on a scrollable content widget, the result
 * list with its preview below, and the status bar at the bottom. While each band is built, its
 * planned controls are gathered in a map keyed by plan identifier. TakePlanned then casts them
 * into their named fields of MainFormControls, and only after that can the Tab order be set.
 * FitBandsView and PlaceCheckAll adjust the built controls to a given client size and to the list
 * header's current sections.
 */
#include "app/window/main_form_layout.h"

#include <algorithm>
#include <map>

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
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/core/results/result_list.h"
#include "app/window/choice_box.h"
#include "app/window/elided_label.h"
#include "app/window/font_choice.h"
#include "app/window/preview_panel.h"
#include "app/window/result_row_delegate.h"
#include "app/window/special_progress_bar.h"

namespace velmora {

namespace {

using Plan = MainWindowPlan;

// Least width of the tick column in pixels; PlaceCheckAll widens the column further when "Check
// All" needs more room.
constexpr int kTickColumnWidth = 70;

// The controls the plan made, by their identifiers.
using PlannedControls = std::map<int, QWidget*>;

// Returns the widget it names, so that creating and naming a control fit in one expression; the
// object name matches the MainFormControls field.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// controls.at throws std::out_of_range when the plan made no control with that identifier; the
// assert catches a control of another widget type in debug builds, where qobject_cast has returned
// null.
template <typename Widget>
Widget* Planned(const PlannedControls& controls, int id) {
  auto* widget = qobject_cast<Widget*>(controls.at(id));
  Q_ASSERT(widget != nullptr);
  return widget;
}

// A height of zero or less leaves the band's height to its layout, as for Panel4 and PanelList.
QFrame* Band(QWidget* form, const char* name, int height) {
  auto* band = Named(new QFrame(form), name);
  if (height > 0) band->setFixedHeight(height);
  return band;
}

// A vertical bar that splits a band into columns.
void Bar(QFrame* band, const char* name, int x, int height) {
  // The bar spans the band's whole height at x, Plan::kBarWidth wide.
  Named(new QFrame(band), name)->setGeometry(x, 0, Plan::kBarWidth, height);
}

// A zero or negative width or height in the geometry is replaced by the size hint's, so a plan
// entry sized 0x0 gets the label's natural size; plain text keeps captions from being read as rich
// text.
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
QLabel* StepLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
  QLabel* label = Label(parent, name, text, QRect(at, QSize(0, 0)));
  // The step font is set after Label has sized the label, so the size is taken again from the hint
  // in the new font.
  label->setFont(TahomaFont(Plan::kStepFontHeight));
  label->resize(label->sizeHint());
  return label;
}

// One line in a font that fits `room`, as wide as its text.
QLabel* HintLabel(QWidget* parent, const char* name, const QString& text, QPoint at, int room) {
  QLabel* label = Label(parent, name, text, QRect(at, QSize(0, 0)));
  // After the font is fitted to `room`, the label is resized to its text in that font.
  ShrinkFontToFit(*label, label->text(), room);
  label->resize(label->sizeHint());
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = Named(new QPushButton(caption, parent), name);
  button->setFlat(true);
  // TabFocus: Tab reaches the button, but a click leaves the focus where it was.
  button->setFocusPolicy(Qt::TabFocus);
  button->setGeometry(geometry);
  // The caption's font is shrunk until it fits the button's width less the padding.
  ShrinkFontToFit(*button, caption, geometry.width() - Plan::kButtonPadding);
  return button;
}

// The picture of SpeedButton6: a red question mark in a red circle.
QIcon RedQuestionMark() {
  // The circle is inset by one pixel on each side of the 16x16 transparent pixmap, so the
  // 1.5-pixel pen is not clipped.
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

QPushButton* PictureButton(QWidget* parent, const char* name, QRect geometry) {
  QPushButton* button = Button(parent, name, QString(), geometry);
  button->setIcon(RedQuestionMark());
  button->setIconSize(QSize(16, 16));
  // Raised above siblings created before it on the band, so a control that overlaps it cannot hide
  // it.
  button->raise();
  return button;
}

QComboBox* ChoiceList(QWidget* parent, const char* name, QRect geometry) {
  // The size-adjust policy keeps the size hint from growing with long item texts; the planned
  // geometry fixes the place.
  auto* list = Named(new ChoiceBox(parent), name);
  list->setEditable(false);
  list->setGeometry(geometry);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return list;
}

QLineEdit* TextBox(QWidget* parent, const char* name, QRect geometry) {
  auto* box = Named(new QLineEdit(parent), name);
  box->setGeometry(geometry);
  return box;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  box->setGeometry(geometry);
  box->setFocusPolicy(Qt::TabFocus);
  // Twice the padding is kept back, leaving room for the check indicator beside the caption.
  ShrinkFontToFit(*box, caption, geometry.width() - 2 * Plan::kButtonPadding);
  return box;
}

// One control of the plan on its band.
QWidget* BuildControl(QWidget* band, const ControlPlan& plan) {
  const QString caption = QString::fromUtf8(plan.caption);
  // The plan's place is given as left, top, width and height in band coordinates.
  const QRect place(plan.place.left, plan.place.top, plan.place.width, plan.place.height);
  switch (plan.kind) {
    case ControlKind::kLabel: return Label(band, plan.name, caption, place);
    case ControlKind::kWrappedLabel:
    // Wrapped and strong labels are built alike here: both are word-wrapped labels.
    case ControlKind::kStrongLabel: return Label(band, plan.name, caption, place, true);
    case ControlKind::kStepLabel: return StepLabel(band, plan.name, caption, place.topLeft());
    case ControlKind::kHintLabel: return HintLabel(band, plan.name, caption, place.topLeft(), place.width());
    case ControlKind::kButton:
    case ControlKind::kFolderButton: return Button(band, plan.name, caption, place);
    case ControlKind::kPictureButton: return PictureButton(band, plan.name, place);
    case ControlKind::kChoiceList: return ChoiceList(band, plan.name, place);
    case ControlKind::kTextBox: return TextBox(band, plan.name, place);
    case ControlKind::kCheckBox: return CheckBox(band, plan.name, caption, place);
  }
  // Reached only for a kind outside the switch; the null is then what the map holds for that
  // identifier.
  return nullptr;
}

// A band of the steps: its bars, then its controls, as the plan has them.
QFrame* PlannedBand(QWidget* parent, const char* name, StepBand band, PlannedControls& controls) {
  // Bars are created before controls, because Qt paints later-created siblings above earlier ones,
  // so controls lie over the bars.
  const int height = Plan::BandHeight(band);
  QFrame* frame = Band(parent, name, height);
  for (const BarPlan& bar : Plan::Bars()) {
    if (bar.band == band) Bar(frame, bar.name, bar.left, height);
  }
  for (const ControlPlan& plan : Plan::Controls()) {
    // Each control is stored under its plan identifier; a repeated identifier would replace the
    // earlier entry.
    if (plan.band == band) controls[plan.id] = BuildControl(frame, plan);
  }
  return frame;
}

QToolButton* ToolButton(QToolBar* bar, const ToolButtonPlan& plan) {
  auto* tool = Named(new QToolButton(bar), plan.name);
  tool->setText(QString::fromUtf8(plan.caption));
  tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tool->setFixedSize(Plan::kToolButtonWidth, Plan::kControlHeight);
  ShrinkFontToFit(*tool, tool->text(), tool->width() - Plan::kButtonPadding);
  bar->addWidget(tool);
  return tool;
}

void BuildToolbarBand(QWidget* form, MainFormControls& c, PlannedControls& planned) {
  c.Panel1 = Band(form, "Panel1", Plan::kToolBarHeight);
  c.ToolBar1 = Named(new QToolBar(c.Panel1), "ToolBar1");
  c.ToolBar1->setMovable(false);
  c.ToolBar1->setFloatable(false);
  c.ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* layout = new QVBoxLayout(c.Panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(c.ToolBar1);
  for (const ToolButtonPlan& plan : Plan::ToolButtons()) {
    // An identifier of 0 marks a separator in the tool button plan; the separator's action takes
    // the plan's name.
    if (plan.id == 0) {
      c.ToolBar1->addSeparator()->setObjectName(QString::fromLatin1(plan.name));
    } else {
      planned[plan.id] = ToolButton(c.ToolBar1, plan);
    }
  }
}

void BuildStatusLine(QFrame* band, MainFormControls& c) {
  c.PanelAllFile = Named(new ElidedLabel(band), "PanelAllFile");
  c.PanelAllFile->setAlignment(Qt::AlignCenter);
  c.PanelAllFile->setFixedHeight(Plan::kStatusLineHeight);
  // The progress bar is a child of PanelAllFile and starts hidden; the layout below makes it fill
  // the label inside the plan's margins.
  c.JvSpecialProgress1 = Named(new SpecialProgressBar(c.PanelAllFile), "JvSpecialProgress1");
  c.JvSpecialProgress1->hide();
  auto* layout = new QVBoxLayout(c.PanelAllFile);
  const auto& margins = Plan::kProgressMargins;
  // The margins are read in left, top, right, bottom order, as setContentsMargins takes them.
  layout->setContentsMargins(margins[0], margins[1], margins[2], margins[3]);
  layout->addWidget(c.JvSpecialProgress1);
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

  const QString checkAll = QString::fromUtf8(Plan::kCheckAllCaption);
  // Parented to the header's viewport so it lies over the header cells; PlaceCheckAll positions
  // it. Its width is the planned width, or its size hint if the caption needs more.
  c.CheckBox1 = Named(new QCheckBox(checkAll, list->header()->viewport()), "CheckBox1");
  c.CheckBox1->setFixedSize(std::max(Plan::kCheckAllWidth, c.CheckBox1->sizeHint().width()), Plan::kCheckAllHeight);
}

// The status line and steps 5 and 6, the last of the bands.
void BuildWorkArea(QWidget* form, MainFormControls& c, PlannedControls& planned) {
  // A height of 0 leaves Panel4 to its layout, which stacks the status line over step 5 and 6's
  // band.
  QFrame* band = c.Panel4 = Band(form, "Panel4", 0);
  BuildStatusLine(band, c);
  c.Panel5 = PlannedBand(band, "Panel5", StepBand::kSearch, planned);
  auto* layout = new QVBoxLayout(band);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(c.PanelAllFile);
  layout->addWidget(c.Panel5);
}

// The result list and the preview beside it, below the bands.
void BuildListBand(QWidget* form, MainFormControls& c) {
  QFrame* band = c.PanelList = Band(form, "PanelList", 0);
  BuildResultList(band, c);
  c.PanelPreview = new PreviewPanel(band);
  auto* layout = new QHBoxLayout(band);
  const int margin = Plan::kListMargin;
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(margin);
  // The list takes all spare width; the preview keeps its own size.
  layout->addWidget(c.ListView2, 1);
  layout->addWidget(c.PanelPreview);
}

void BuildStatusBar(QWidget* form, MainFormControls& c) {
  c.StatusBar1 = Named(new QStatusBar(form), "StatusBar1");
  c.StatusBar1->setFont(SegoeUiFont(Plan::kStatusFontHeight));
  c.StatusBar1->setFixedHeight(Plan::kStatusBarHeight);
  // The size grip stays enabled, letting the user resize from the status bar's corner.
  c.StatusBar1->setContentsMargins(Plan::kStatusBarMargin, 0, 3, 0);
  c.StatusBar1->setSizeGripEnabled(true);
  const auto panel = [&c](const char* name, int width, Qt::Alignment alignment) {
    auto* label = Named(new QLabel(c.StatusBar1), name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // A width of 0 leaves the panel unfixed, so StatusProgress follows its text; StatusMessage,
    // added with stretch 1, takes the rest of the bar.
    if (width > 0) label->setFixedWidth(width);
    return label;
  };
  c.StatusPanel0 = panel("StatusPanel0", Plan::kStatusPanelWidths[0], Qt::AlignRight);
  c.StatusPanel1 = panel("StatusPanel1", Plan::kStatusPanelWidths[1], Qt::AlignLeft);
  c.StatusProgress = panel("StatusProgress", 0, Qt::AlignLeft);
  c.StatusMessage = Named(new ElidedLabel(c.StatusBar1), "StatusMessage");
  c.StatusBar1->addWidget(c.StatusPanel0);
  c.StatusBar1->addWidget(c.StatusPanel1);
  c.StatusBar1->addWidget(c.StatusProgress);
  c.StatusBar1->addWidget(c.StatusMessage, 1);
}

// The controls the plan made, in their places in `c`.
void TakePlanned(const PlannedControls& planned, MainFormControls& c) {
  // Needs every planned band built first; the identifiers are the plan's constants.
  c.ToolButton3 = Planned<QToolButton>(planned, kToolButton3);
  c.ToolButton4 = Planned<QToolButton>(planned, kToolButton4);
  c.ToolButton1 = Planned<QToolButton>(planned, kToolButton1);
  c.SpeedButton1 = Planned<QPushButton>(planned, kSpeedButton1);
  c.ComboBoxDevices = Planned<QComboBox>(planned, kComboBoxDevices);
  c.ComboBox1 = Planned<QComboBox>(planned, kComboBox1);
  c.SpeedButton3 = Planned<QPushButton>(planned, kSpeedButton3);
  c.SpeedButton5 = Planned<QPushButton>(planned, kSpeedButton5);
  c.DelDirPath = Planned<QPushButton>(planned, kDelDirPath);
  c.CheckBoxDeepListing = Planned<QCheckBox>(planned, kCheckBoxDeepListing);
  c.CheckBoxCarve = Planned<QCheckBox>(planned, kCheckBoxCarve);
  c.EditFileNameSearch = Planned<QLineEdit>(planned, kEditFileNameSearch);
  c.SpeedButton2 = Planned<QPushButton>(planned, kSpeedButton2);
  c.SpeedButton6 = Planned<QPushButton>(planned, kSpeedButton6);
  c.SpeedButton4 = Planned<QPushButton>(planned, kSpeedButton4);
  c.CheckBoxKeepFolders = Planned<QCheckBox>(planned, kCheckBoxKeepFolders);
  // This check box keeps the size it asks for, and takes the focus when clicked.
  QCheckBox* keep = c.CheckBoxKeepFolders;
  // The plan's size is replaced by the size hint, so the whole caption shows; StrongFocus lets
  // both Tab and a click give it focus.
  keep->setGeometry(QRect(keep->pos(), keep->sizeHint()));
  keep->setFocusPolicy(Qt::StrongFocus);
}

// Tab goes through the steps in their order, "Check All" before the list,
// and then to the toolbar.
void SetTabOrder(const MainFormControls& c) {
  QWidget* const chain[] = {c.SpeedButton1, c.ComboBoxDevices,    c.ComboBox1,    c.SpeedButton3, c.SpeedButton5,
                            c.CheckBoxDeepListing, c.DelDirPath, c.CheckBoxCarve, c.EditFileNameSearch, c.SpeedButton2,
                            c.SpeedButton6, c.SpeedButton4, c.CheckBoxKeepFolders, c.CheckBox1, c.ListView2,
                            c.PanelPreview->HexBox(), c.ToolButton3,
                            c.ToolButton4, c.ToolButton1};
  // Links each pair of neighbours, so Tab follows the array from the first element to the last.
  for (std::size_t i = 1; i < std::size(chain); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The bands on a content widget in a scroll area: on a screen too small for
// the steps, the window fits the screen and the bands scroll, while the list
// below them keeps the height they leave (see FitBandsView).
void BuildContent(QWidget* form, MainFormControls& c) {
  // A fixed vertical size policy leaves the height to FitBandsView's setFixedHeight;
  // widgetResizable lets Content fill the width when there is more than kStepsWidth.
  c.ScrollArea = Named(new QScrollArea(form), "MainScrollArea");
  c.ScrollArea->setFrameShape(QFrame::NoFrame);
  c.ScrollArea->setWidgetResizable(true);
  c.ScrollArea->setFocusPolicy(Qt::NoFocus);
  c.ScrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  c.Content = Named(new QWidget, "MainContent");
  // Below this width the content stops shrinking and the area scrolls sideways instead.
  c.Content->setMinimumWidth(kStepsWidth);
  auto* layout = new QVBoxLayout(c.Content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Panels 1 to 3 keep their planned heights; Panel4 gets stretch 1 and takes any extra height.
  for (QWidget* band : {static_cast<QWidget*>(c.Panel1), static_cast<QWidget*>(c.Panel2),
                        static_cast<QWidget*>(c.Panel3)}) {
    layout->addWidget(band);
  }
  layout->addWidget(c.Panel4, 1);
  c.ScrollArea->setWidget(c.Content);
}

}  // namespace

// The order is needed: the bands must exist before TakePlanned reads the map, BuildContent needs
// Panels 1 to 4, and SetTabOrder needs every field, including CheckBox1 and the preview. In the
// form's layout the scroll area has a fixed height, PanelList stretches into the height left over,
// and the status bar stays at the bottom.
MainFormControls BuildMainFormControls(QWidget* form) {
  MainFormControls controls;
  PlannedControls planned;
  BuildToolbarBand(form, controls, planned);
  controls.Panel2 = PlannedBand(form, "Panel2", StepBand::kSteps, planned);
  controls.Panel3 = PlannedBand(form, "Panel3", StepBand::kFolder, planned);
  BuildWorkArea(form, controls, planned);
  BuildListBand(form, controls);
  TakePlanned(planned, controls);
  BuildStatusBar(form, controls);
  BuildContent(form, controls);
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(controls.ScrollArea);
  layout->addWidget(controls.PanelList, 1);
  layout->addWidget(controls.StatusBar1);
  SetTabOrder(controls);
  return controls;
}

void FitBandsView(const MainFormControls& controls, QSize client) {
  QScrollArea* area = controls.ScrollArea;
  // The steps need the larger of the content's minimum size hint and its minimum size, so at least
  // kStepsWidth.
  const int stepsWidth = controls.Content->minimumSizeHint().expandedTo(controls.Content->minimumSize()).width();
  // A vertical scroll bar beside bands cut short takes from their width. The
  // bars are set here, not left to the scroll area, so that the height given
  // is the height planned.
  const bool cut = Plan::BandsViewHeight(client.height(), 0) < Plan::kBandsHeight;
  // Example: client width 700, vertical bar 17 and steps width 690 give room 683, which is under
  // 690, so the horizontal bar is switched on and its height is passed to the plan.
  const int room = client.width() - (cut ? area->verticalScrollBar()->sizeHint().width() : 0);
  const bool narrow = room < stepsWidth;
  const int bar = narrow ? area->horizontalScrollBar()->sizeHint().height() : 0;
  area->setHorizontalScrollBarPolicy(narrow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(cut ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The plan subtracts the horizontal bar's height, or 0, from the view height it gives for this
  // client height.
  area->setFixedHeight(Plan::BandsViewHeight(client.height(), bar));
}

void PlaceCheckAll(const MainFormControls& controls) {
  QHeaderView* header = controls.ListView2->header();
  QCheckBox* checkAll = controls.CheckBox1;
  // The column must fit at least 70 pixels, or the check box plus 6.
  const int width = std::max(kTickColumnWidth, checkAll->width() + 6);
  // The column is only widened, never narrowed, so a width the user gave it stays.
  if (header->sectionSize(ResultList::kTickColumn) < width) header->resizeSection(ResultList::kTickColumn, width);
  // sectionViewportPosition goes negative once the header is scrolled left, so x follows the
  // column off the left edge.
  const int x = header->sectionViewportPosition(ResultList::kTickColumn) + Plan::kCheckAllInset;
  // Centred vertically in the header, but never placed above its top edge.
  checkAll->move(x, std::max(0, (header->height() - checkAll->height()) / 2));
  // Hidden once the box lies wholly left of the viewport; for example, x of -80 with a width of 75
  // ends at -5, so the box is hidden.
  checkAll->setVisible(x + checkAll->width() > 0);
}

}  // namespace velmora
