#pragma once
#include <QComboBox>
#include <QString>

namespace velmora {

// A drop-down list whose closed box shows an item too wide for it cut as the
// core's FitChoiceItem cuts it, keeping its size and label, with the whole
// item as the box's tooltip.
class ChoiceBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ChoiceBox(QWidget* parent = nullptr);

  // The chosen item as the closed box draws it at its current width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int TextRoom() const;
};

}  // namespace velmora
