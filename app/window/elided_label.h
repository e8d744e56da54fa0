#pragma once
#include <QString>
#include <QWidget>

namespace velmora {

// One line of text that never asks for more room than its layout gives it:
// a text too long for the width shows elided at its end, and the whole text
// becomes the tooltip. So no message, however long, can widen the window.
class ElidedLabel : public QWidget {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  void clear() { setText({}); }
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment alignment);
  // Whether the text is cut at the current width.
  bool IsElided() const;
  // The text as drawn at the current width.
  QString ShownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateToolTip();

  QString text_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace velmora
