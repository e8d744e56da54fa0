#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "app/window/user_prompts.h"
#include "platform/file_device.h"
#include "platform/system_roots.h"

namespace velmora {

// What the main window is given when it is made: where it lies, what it was
// started with, and the dialogs it asks through. Tests give their own.
struct MainFormSetup {
  // The program's folder, where the guide documents lie ("docs/help.rtf").
  QString programFolder;
  // The settings file, "Velmora.ini" beside the program.
  QString settingsPath;
  // Disk images named on the command line: each becomes an item of the drive list.
  QStringList diskImages;
  std::shared_ptr<UserPrompts> prompts;
  SystemRoots systemRoots;
  // Whether writing into a folder could overwrite the disk being read.
  std::function<bool(const std::filesystem::path& folder, const FileDevice& source)> outputLiesOnSource;

  // The setup of the program as started: beside its own program file.
  static MainFormSetup ForProgram(const QString& programFilePath, const QStringList& diskImages);
};

}  // namespace velmora
