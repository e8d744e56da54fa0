/*
 * Puts up the user prompts through Qt's static message box and file dialog functions. Every box is
 * titled with the program's name. Each blocks until it is answered, and a cancelled chooser turns
 * into an empty optional.
 */
#include "app/window/user_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace velmora {

namespace {
const QString kTitle = QStringLiteral("Velmora");
}

void DialogPrompts::ShowError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, kTitle, text);
}

void DialogPrompts::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, kTitle, text);
}

bool DialogPrompts::Confirm(QWidget* parent, const QString& question) {
  // Only an explicit Yes gives true; No is preselected.
  return QMessageBox::warning(parent, kTitle, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<bool> DialogPrompts::ConfirmOrCancel(QWidget* parent, const QString& question) {
  const auto answer = QMessageBox::question(parent, kTitle, question,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
  // Cancel is kept apart from No, so the caller can abandon the action instead of going on without
  // it.
  if (answer == QMessageBox::Cancel) return std::nullopt;
  return answer == QMessageBox::Yes;
}

std::optional<QString> DialogPrompts::ChooseFolder(QWidget* parent, const QString& title,
                                                  const QString& startFolder) {
  const QString folder = QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
  // Qt returns an empty path when the dialog is cancelled.
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> DialogPrompts::ChooseDiskImage(QWidget* parent) {
  // Two filter entries separated by ";;": common raw image endings, or any file.
  const QString image = QFileDialog::getOpenFileName(parent, QStringLiteral("Disk image"), QString(),
                                                     QStringLiteral("Disk images (*.img *.dd *.raw *.bin *.001);;"
                                                                    "All files (*)"));
  if (image.isEmpty()) return std::nullopt;
  return image;
}

}  // namespace velmora
