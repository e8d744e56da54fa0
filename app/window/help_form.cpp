/*
 * A guide viewer window. The constructor builds a top-level window holding one read-only, wrapping
 * text edit. LoadDocument parses RTF and refills that edit's document. ShowOverMainWindow places
 * the window once and brings it up, and Escape without modifiers closes it.
 */
#include "app/window/help_form.h"

#include <QKeyEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/core/rtf/rtf_document.h"
#include "app/window/font_choice.h"
#include "app/window/rtf_text_document.h"

namespace velmora {

// The Qt::Window flag makes it a separate top-level window, while the main window stays its parent
// and so deletes it with itself.
TFormHelpF::TFormHelpF(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), mainWindow_(mainWindow), richEditHelp_(new QTextEdit(this)) {
  setObjectName(QStringLiteral("FormHelpF"));
  setWindowTitle(QStringLiteral(" Velmora HELP"));
  setFont(TahomaFont(11));
  resize(kClientWidth, kClientHeight);

  richEditHelp_->setObjectName(QStringLiteral("RichEditHelp"));
  richEditHelp_->setReadOnly(true);
  // Text can be selected and copied but not edited.
  richEditHelp_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  richEditHelp_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  richEditHelp_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  richEditHelp_->setLineWrapMode(QTextEdit::WidgetWidth);
  richEditHelp_->setFont(TahomaFont(11));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->addWidget(richEditHelp_);
}

void TFormHelpF::LoadDocument(const std::string& rtf) {
  // The parsed RTF fills the edit's document with Tahoma 11 as the base font, replacing what was
  // shown before.
  FillTextDocument(ParseRtf(rtf), TahomaFont(11), *richEditHelp_->document());
  // The cursor moves back to the start, so a new document opens at its top and not where the last
  // one was scrolled.
  richEditHelp_->moveCursor(QTextCursor::Start);
}

void TFormHelpF::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFormHelpF::ShowOverMainWindow() {
  if (!placed_) {
    // Centres the viewer by moving its own centre onto the centre of the main window's frame. This
    // is done once, so later calls keep wherever the user has since moved it.
    move(mainWindow_->frameGeometry().center() - rect().center());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

}  // namespace velmora
