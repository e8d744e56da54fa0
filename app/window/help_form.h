#pragma once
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

  // Loads the RTF document at `path`, replacing what the viewer shows. On
  // failure nothing changes and `error` holds the open error.
  bool LoadDocument(const QString& path, QString& error);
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
