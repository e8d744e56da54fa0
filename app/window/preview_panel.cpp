/*
 * Shows one row's preview in a fixed-width frame: a hex check box, the part label, a stack holding
 * either a read-only text view or a picture label, and the note label. Show fills the two labels
 * and hides whichever is empty. It then decodes a picture preview and shows it scaled. Any other
 * kind, or a picture that fails to decode, goes to the text page. The full-size decoded pixmap is
 * kept so that each resize scales it again from the original, not from an earlier scaled copy.
 */
#include "app/window/preview_panel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/core/layout/main_window_plan.h"

namespace velmora {

namespace {

// Plain text only, so a name or note with markup characters in it is shown as written, wrapped to
// the panel's fixed width.
QLabel* WrappedLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// Reads the bytes from an in-memory buffer and lets Qt pick the format from the content.
// Auto-transform applies any orientation the image records. Bytes no Qt image plugin can read give
// a null image.
QImage Decode(const std::vector<std::byte>& bytes) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace

PreviewPanel::PreviewPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("PanelPreview"));
  setFixedWidth(MainWindowPlan::kPreviewWidth);
  hex_ = new QCheckBox(QString::fromUtf8(MainWindowPlan::kPreviewHexCaption), this);
  hex_->setObjectName(QStringLiteral("CheckBoxPreviewHex"));
  part_ = WrappedLabel(this, "PreviewPart");
  pages_ = new QStackedWidget(this);
  picture_ = new QLabel(pages_);
  picture_->setObjectName(QStringLiteral("PreviewPicture"));
  picture_->setAlignment(Qt::AlignCenter);
  // Without this the label's minimum size would follow its pixmap, so the stack could not shrink
  // below the last picture shown.
  picture_->setMinimumSize(1, 1);
  text_ = new QPlainTextEdit(pages_);
  text_->setObjectName(QStringLiteral("PreviewText"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Takes focus only when clicked, so tabbing through the window passes over the preview.
  text_->setFocusPolicy(Qt::ClickFocus);
  pages_->addWidget(text_);
  pages_->addWidget(picture_);
  note_ = WrappedLabel(this, "PreviewNote");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(hex_);
  layout->addWidget(part_);
  layout->addWidget(pages_, 1);
  layout->addWidget(note_);
}

bool PreviewPanel::ShowsPicture() const { return pages_->currentWidget() == picture_; }

void PreviewPanel::Show(const RowPreview& preview) {
  part_->setText(QString::fromStdString(preview.part));
  note_->setText(QString::fromStdString(preview.note));
  part_->setVisible(!preview.part.empty());
  note_->setVisible(!preview.note.empty());
  // Dropped before every preview, so a later resize cannot bring back the previous row's picture
  // when this one is text.
  decoded_ = QPixmap();
  if (preview.kind == PreviewKind::kPicture) {
    const QImage image = Decode(preview.picture);
    if (!image.isNull()) {
      decoded_ = QPixmap::fromImage(image);
      pages_->setCurrentWidget(picture_);
      FitPicture();
      return;
    }
    // The bytes are no picture Qt can read: the part label says so, and the preview's text is
    // shown in fixed pitch, as hex is.
    part_->setText(QString::fromUtf8(MainWindowPlan::kPreviewUndecodable));
  }
  ShowText(QString::fromStdString(preview.text), preview.kind == PreviewKind::kHex ||
                                                     preview.kind == PreviewKind::kPicture);
}

void PreviewPanel::ShowText(const QString& text, bool fixedPitch) {
  // Hex and undecodable pictures use the system's fixed-width font without wrapping, so their
  // columns line up. Other text uses the panel's font and wraps at the view's width.
  text_->setFont(fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : font());
  text_->setLineWrapMode(fixedPitch ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  text_->setPlainText(text);
  picture_->clear();
  pages_->setCurrentWidget(text_);
}

// Scaled down to fit, never up: a small picture keeps its pixels.
void PreviewPanel::FitPicture() {
  // Nothing to fit while text is shown. Example: in a 300×400 stack an 800×600 picture becomes
  // 300×225, while a 200×100 one stays 200×100.
  if (decoded_.isNull()) return;
  const QSize room = pages_->size();
  const bool fits = decoded_.width() <= room.width() && decoded_.height() <= room.height();
  picture_->setPixmap(fits ? decoded_ : decoded_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PreviewPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  FitPicture();
}

}  // namespace velmora
