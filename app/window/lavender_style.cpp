/*
 * Builds the Lavender Classico look: a fixed style sheet applied over the Fusion style, with an
 * application-wide Tahoma font. Many selectors match object names such as FormMainF, FormHelpF,
 * PanelList, RichEditHelp, DelDirPath and PanelAllFile, so renaming a control's objectName drops
 * its styling.
 */
#include "app/window/lavender_style.h"

#include <QApplication>
#include <QStyleFactory>

#include "app/window/font_choice.h"

namespace velmora {

QString LavenderClassicoStyleSheet() {
  // Qt style sheets follow CSS specificity, so #name selectors outrank plain type selectors; that
  // is how QLabel#Label1 overrides the QLabel colour. The focus rule swaps the 1px border for a
  // 2px one on focused buttons, combo boxes and line edits. Scroll-bar arrow buttons are sized to
  // zero, so only the groove and handle show.
  return QStringLiteral(R"(
QWidget#FormMainF, QWidget#FormHelpF, QFrame#Panel1, QFrame#Panel2, QFrame#Panel3, QFrame#Panel4, QFrame#PanelList,
QFrame#Panel5 { background: #E9E7F3; }
QToolBar { background: #E7E7ED; border: none; spacing: 0px; }
QToolBar QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F4F3FA, stop:1 #D9D6EA);
  border: 1px solid #B4AED3; border-radius: 2px; color: #2E2A4A; }
QToolBar QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F1EEFC, stop:1 #CFC9E6); }
QToolBar QToolButton:pressed { background: #C9C3E0; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F4F3FA, stop:1 #D9D6EA);
  border: 1px solid #A9A3C9; border-radius: 2px; color: #2E2A4A; padding: 0px 4px; }
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F1EEFC, stop:1 #CFC9E6);
  border-color: #8C84BC; }
QPushButton:pressed { background: #C9C3E0; }
QPushButton:disabled { background: #E4E2EC; border-color: #C9C6DA; color: #9A97AC; }
QPushButton#DelDirPath { text-align: left; padding-left: 6px; }
QPushButton:focus, QToolBar QToolButton:focus, QComboBox:focus, QLineEdit:focus { border: 2px solid #6A5BC4; }
QCheckBox:focus { background: #D9D4F0; }
QComboBox, QLineEdit { background: #FFFFFF; border: 1px solid #A9A3C9; border-radius: 2px; color: #1E1B33;
  selection-background-color: #B9B1E0; selection-color: #1E1B33; }
QComboBox:disabled, QLineEdit:disabled { background: #EFEEF4; color: #9A97AC; }
QFrame#Shape1, QFrame#Shape2, QFrame#Shape3 { background: #B8B2D8; border: none; }
QLabel { color: #2E2A4A; }
QLabel#Label1 { color: #000000; }
#PanelAllFile { background: #E7E7ED; color: #3A3560; }
QScrollArea#MainScrollArea, QWidget#MainContent { background: #E9E7F3; }
QTreeView { background: #FFFFFF; border: none; selection-background-color: #C9C3E9;
  selection-color: #1E1B33; }
QTreeView:disabled { background: #F3F2F8; color: #9A97AC; }
QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E7E7ED, stop:1 #D3D3DD);
  border: none; border-right: 1px solid #C9C9D6; border-bottom: 1px solid #C9C9D6; padding: 2px 4px;
  color: #2E2A4A; }
QStatusBar { background: #DCD9EC; color: #2E2A4A; }
QStatusBar::item { border: none; }
QTextEdit#RichEditHelp { background: #FFFFFF; border: 1px solid #C9C6DA; }
QScrollBar:vertical { background: #EFEEF6; width: 14px; margin: 0px; }
QScrollBar:horizontal { background: #EFEEF6; height: 14px; margin: 0px; }
QScrollBar::handle { background: #CFCAE6; border: 1px solid #B4AED3; border-radius: 3px; min-height: 20px;
  min-width: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
)");
}

void ApplyLavenderClassico(QApplication& application) {
  // If the factory returns null, the current style stays and the sheet is applied over it.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(fusion);
  // Controls under a style sheet take the application's font, not their window's.
  QApplication::setFont(TahomaFont(11));
  // An application-wide sheet reaches every widget, including windows made later such as the guide
  // viewer.
  application.setStyleSheet(LavenderClassicoStyleSheet());
}

}  // namespace velmora
