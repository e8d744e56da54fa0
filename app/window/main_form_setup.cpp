/*
 * Converts between the window's Qt-typed setup and the core's MainForm::Setup. ForProgram takes
 * the folders, settings path and rules from the core's own ForProgram and adds a DialogPrompts
 * object. ForCore turns the values back into standard strings and paths when the core is built.
 * ForProgram leaves systemRoots at its default, and ForCore copies whatever it holds.
 */
#include "app/window/main_form_setup.h"

#include "app/core/main_form.h"

namespace velmora {

MainFormSetup MainFormSetup::ForProgram(const QString& programFilePath, const QStringList& diskImages) {
  std::vector<std::string> images;
  for (const QString& image : diskImages) images.push_back(image.toStdString());
  MainForm::Setup core = MainForm::Setup::ForProgram(programFilePath.toStdString(), images);
  MainFormSetup setup;
  setup.programFolder = QString::fromStdString(core.programFolder);
  setup.guideBase = QString::fromStdString(core.guideBase);
  setup.settingsPath = QString::fromStdString(core.settingsPath.string());
  setup.settingsFoldersToMake = std::move(core.settingsFoldersToMake);
  setup.settingsOwner = core.settingsOwner;
  setup.diskImages = diskImages;
  // Each setup made here gets a new, shared DialogPrompts object.
  setup.prompts = std::make_shared<DialogPrompts>();
  setup.outputLiesOnSource = std::move(core.outputLiesOnSource);
  return setup;
}

MainForm::Setup MainFormSetup::ForCore() const {
  MainForm::Setup core;
  core.programFolder = programFolder.toStdString();
  core.guideBase = guideBase.toStdString();
  core.settingsPath = settingsPath.toStdString();
  core.settingsFoldersToMake = settingsFoldersToMake;
  core.settingsOwner = settingsOwner;
  for (const QString& image : diskImages) core.diskImages.push_back(image.toStdString());
  core.systemRoots = systemRoots;
  core.outputLiesOnSource = outputLiesOnSource;
  return core;
}

}  // namespace velmora
