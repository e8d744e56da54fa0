#include "app/window/main_form_setup.h"

#include <QFileInfo>

#include "app/core/program_layout.h"
#include "app/core/settings_place.h"
#include "recovery/output_guard.h"

namespace velmora {

MainFormSetup MainFormSetup::ForProgram(const QString& programFilePath, const QStringList& diskImages) {
  MainFormSetup setup;
  const ProgramLayout layout = ProgramLayout::Of(QFileInfo(programFilePath).absolutePath().toStdString());
  setup.programFolder = QString::fromStdString(layout.programFolder);
  setup.guideBase = QString::fromStdString(layout.guideBase);
  SettingsPlace settings = SettingsPlace::ForProgram(layout);
  setup.settingsPath = QString::fromStdString(settings.file.string());
  setup.settingsFoldersToMake = std::move(settings.foldersToMake);
  setup.settingsOwner = settings.handTo;
  setup.diskImages = diskImages;
  setup.prompts = std::make_shared<DialogPrompts>();
  setup.outputLiesOnSource = [](const std::filesystem::path& output, const FileDevice& source) {
    return OutputLiesOnSource(output, source);
  };
  return setup;
}

}  // namespace velmora
