#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/core/main_form.h"
#include "app/window/user_prompts.h"
#include "platform/file_device.h"
#include "platform/system_roots.h"
#include "platform/whole_file_write.h"

namespace velmora {

// What the main window is given when it is made: where it lies, what it was
// started with, and the dialogs it asks through. Tests give their own.
struct MainFormSetup {
  // The program's folder.
  QString programFolder;
  // The folder that holds the guide documents' folder ("docs/help.rtf"): the
  // program's folder, or the shared data folder once installed. Empty: the
  // program's folder.
  QString guideBase;
  // The settings file, "Velmora.ini": beside the program, or in the user's
  // configuration folder, whose missing folders are then made when it is
  // written, and handed to `settingsOwner` when root runs for that user.
  QString settingsPath;
  std::vector<std::filesystem::path> settingsFoldersToMake;
  std::optional<FileOwner> settingsOwner;
  // Disk images named on the command line: each becomes an item of the drive list.
  QStringList diskImages;
  std::shared_ptr<UserPrompts> prompts;
  SystemRoots systemRoots;
  // Whether writing into a folder could overwrite the disk being read.
  std::function<bool(const std::filesystem::path& folder, const FileDevice& source)> outputLiesOnSource;

  // The setup of the program as started from its own program file.
  static MainFormSetup ForProgram(const QString& programFilePath, const QStringList& diskImages);
  // The same for the window's logic.
  MainForm::Setup ForCore() const;
};

}  // namespace velmora
