/*
 * Answers --help or --version on standard output without making a display; otherwise builds the Qt
 * application, applies the lavender style and opens the main form with the image paths given on
 * the command line. Any std::exception that escapes is printed to standard error and ends the
 * program with status 1.
 */
#include <exception>
#include <iostream>
#include <string_view>

#include <QApplication>
#include <QIcon>

#include "app/window/lavender_style.h"
#include "app/window/main_form.h"
#include "app/window/main_form_setup.h"

namespace {

constexpr const char* kUsage =
    "Usage: velmora [IMAGE...]\n"
    "Finds deleted files on NTFS volumes and restores them into a folder you choose.\n"
    "Each IMAGE (a disk or volume image file) is put into the drive list.\n"
    "Reading a real disk needs root: sudo velmora, or velmora-pkexec once installed\n";

// Answers --help and --version without a display; true when it did.
bool AnsweredWithoutWindow(int argc, char* argv[]) {
  // The first --help or --version among the arguments decides; any other argument is left for the
  // window.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      std::cout << kUsage;
      return true;
    }
    if (argument == "--version") {
      std::cout << "Velmora 1.0.2\n";
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    if (AnsweredWithoutWindow(argc, argv)) return 0;
    QApplication application(argc, argv);
    // The installed desktop entry and icon, by the one name they share.
    QApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.velmora.Velmora")));
    // Every argument after the program path, as QApplication leaves them, is taken as an image
    // path.
    const QStringList images = QApplication::arguments().mid(1);
    velmora::ApplyLavenderClassico(application);
    velmora::TFormMainF form(velmora::MainFormSetup::ForProgram(QApplication::applicationFilePath(), images));
    form.PlaceOnItsScreen();
    form.show();
    QApplication::exec();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "velmora: " << error.what() << '\n';
    return 1;
  }
}
