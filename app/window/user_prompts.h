#pragma once
#include <optional>

#include <QString>

class QWidget;

namespace velmora {

// The dialogs through which the window asks or tells the user something.
// Tests put answers of their own in place of the real dialogs.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // The application's standard error box: the error's text and an OK button.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // A simple message box with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // A question answered Yes or No; No is the default.
  virtual bool Confirm(QWidget* parent, const QString& question) = 0;
  // A question answered Yes (true), No (false) or Cancel (nothing); No is
  // the default.
  virtual std::optional<bool> ConfirmOrCancel(QWidget* parent, const QString& question) = 0;
  // The folder chooser, open at `startFolder` (nothing given: wherever the
  // system starts); nothing when the user cancels.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) = 0;
  // The chooser of a disk image file; nothing when the user cancels.
  virtual std::optional<QString> ChooseDiskImage(QWidget* parent) = 0;
};

// The real dialogs.
class DialogPrompts final : public UserPrompts {
 public:
  void ShowError(QWidget* parent, const QString& text) override;
  void ShowMessage(QWidget* parent, const QString& text) override;
  bool Confirm(QWidget* parent, const QString& question) override;
  std::optional<bool> ConfirmOrCancel(QWidget* parent, const QString& question) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
  std::optional<QString> ChooseDiskImage(QWidget* parent) override;
};

}  // namespace velmora
