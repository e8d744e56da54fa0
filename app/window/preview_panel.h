#pragma once
#include <QByteArray>
#include <QFrame>
#include <QPixmap>

#include "app/core/preview/row_preview.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace velmora {

// The preview right of the result list: which part of the chosen row's file
// it shows, the picture (decoded by Qt and scaled to fit) or the text or hex
// lines, and what the row's recoverability means for them. "Show as hex"
// above it asks for any file in hex.
class PreviewPanel : public QFrame {
  Q_OBJECT

 public:
  explicit PreviewPanel(QWidget* parent = nullptr);

  void Show(const RowPreview& preview);

  QCheckBox* HexBox() const { return hex_; }
  QLabel* PartLabel() const { return part_; }
  QLabel* NoteLabel() const { return note_; }
  QLabel* PictureLabel() const { return picture_; }
  QPlainTextEdit* TextView() const { return text_; }
  // Whether a picture is shown (decoded), not text.
  bool ShowsPicture() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowText(const QString& text, bool fixedPitch);
  void FitPicture();

  QCheckBox* hex_ = nullptr;
  QLabel* part_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* picture_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QLabel* note_ = nullptr;
  QPixmap decoded_;
};

}  // namespace velmora
