#include "app/window/main_form_setup.h"

#include <QFileInfo>

#include "app/core/program_folder.h"
#include "app/core/settings_file.h"
#include "recovery/output_guard.h"

namespace velmora {

MainFormSetup MainFormSetup::ForProgram(const QString& programFilePath, const QStringList& diskImages) {
  MainFormSetup setup;
  const QString folder =
      QString::fromStdString(FolderWithSeparator(QFileInfo(programFilePath).absolutePath().toStdString()));
  setup.programFolder = folder;
  setup.settingsPath = folder + QString::fromLatin1(SettingsFile::kFileName);
  setup.diskImages = diskImages;
  setup.prompts = std::make_shared<DialogPrompts>();
  setup.outputLiesOnSource = [](const std::filesystem::path& output, const FileDevice& source) {
    return OutputLiesOnSource(output, source);
  };
  return setup;
}

}  // namespace velmora
