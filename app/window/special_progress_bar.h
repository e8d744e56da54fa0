#pragma once
#include <QString>
#include <QWidget>

namespace velmora {

// An activity bar with a caption centred over it (JvSpecialProgress1): it
// fills the part from its minimum to its position in blocks that run from
// the start colour to the end colour.
class SpecialProgressBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimum = 0;
  static constexpr int kMaximum = 1000;

  explicit SpecialProgressBar(QWidget* parent = nullptr);

  int Position() const { return position_; }
  void SetPosition(int position);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int position_ = kMinimum;
  QString caption_;
};

}  // namespace velmora
