#pragma once
#include <optional>

#include <QString>
#include <QStringList>

#include "app/window/user_prompts.h"

namespace velmora::testing {

// Dialogs that answer as a test tells them and remember what they were shown.
class RecordingPrompts final : public UserPrompts {
 public:
  QStringList errors;
  QStringList messages;
  QStringList questions;
  // These stay empty, and so the folder and image dialogs return nothing, until a test sets them.
  std::optional<QString> folderAnswer;
  std::optional<QString> imageAnswer;
  bool confirmAnswer = false;
  // Unlike the optional answers above, this one starts as false, not empty, so ConfirmOrCancel
  // answers false unless a test changes it.
  std::optional<bool> confirmOrCancelAnswer = false;
  QString folderTitle;
  QString folderStart;

  void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }
  void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  bool Confirm(QWidget*, const QString& question) override {
    questions.push_back(question);
    return confirmAnswer;
  }
  // Questions from both Confirm and ConfirmOrCancel go into the same list, in the order they were
  // asked.
  std::optional<bool> ConfirmOrCancel(QWidget*, const QString& question) override {
    questions.push_back(question);
    return confirmOrCancelAnswer;
  }
  std::optional<QString> ChooseFolder(QWidget*, const QString& title, const QString& startFolder) override {
    folderTitle = title;
    folderStart = startFolder;
    return folderAnswer;
  }
  // This is the only dialog that records nothing it was shown.
  std::optional<QString> ChooseDiskImage(QWidget*) override { return imageAnswer; }
};

}  // namespace velmora::testing
