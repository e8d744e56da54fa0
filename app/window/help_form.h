#pragma once
#include <string>

#include <QString>
#include <QWidget>

class QTextEdit;

namespace velmora {

// The guide viewer: one window that shows one guide document at a time,
// read-only. The main window fills it and brings it up.
class TFormHelpF : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 568;
  static constexpr int kClientHeight = 302;
  static constexpr int kMargin = 10;

  explicit TFormHelpF(QWidget* mainWindow);

  // Shows the RTF document `rtf` in place of what the viewer showed.
  void LoadDocument(const std::string& rtf);
  // Shows the viewer, not modal, centred over the main window the first
  // time, and brings it to the front.
  void ShowOverMainWindow();

  QTextEdit* RichEditHelp() const { return richEditHelp_; }

 protected:
  // Escape closes the viewer, as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* mainWindow_;
  QTextEdit* richEditHelp_;
  bool placed_ = false;
};

}  // namespace velmora
