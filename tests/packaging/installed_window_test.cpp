// The window as it starts from a program folder that its user may not write:
// installed_window_test.sh copies this test beside the installed velmora
// (guides in ../share/velmora/docs) and into a read-only portable copy (guides
// in docs beside it), and runs it in both as a user who is not root. The
// window must find its guides and keep its settings in the user's
// configuration folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QPushButton>

#include "app/window/help_form.h"
#include "app/window/main_form.h"
#include "recording_prompts.h"

namespace velmora::testing {

class InstalledWindowTest : public QObject {
  Q_OBJECT

 private:
  QString ProgramFolder() const { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

  std::unique_ptr<TFormMainF> StartWindow(const std::shared_ptr<RecordingPrompts>& prompts) const {
    MainFormSetup setup = MainFormSetup::ForProgram(QCoreApplication::applicationFilePath(), {});
    setup.prompts = prompts;
    auto window = std::make_unique<TFormMainF>(std::move(setup));
    window->show();
    return window;
  }

 private slots:
  void guidesAreFound() {
    const auto prompts = std::make_shared<RecordingPrompts>();
    const auto window = StartWindow(prompts);
    window->Controls().ToolButton3->click();
    QCOMPARE(prompts->errors, QStringList());
    QVERIFY(window->FormHelpF().isVisible());
    QVERIFY(window->FormHelpF().RichEditHelp()->toPlainText().contains(
        QStringLiteral("How to get deleted files back with Velmora")));
    window->Controls().ToolButton4->click();
    QCOMPARE(prompts->errors, QStringList());
  }

  void settingsGoToTheUsersConfigurationFolder_data() {
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("expectedFile");
    QTest::newRow("XDG_CONFIG_HOME") << QStringLiteral("xdg") << QStringLiteral("xdg/Velmora/Velmora.ini");
    QTest::newRow("default") << QString() << QStringLiteral("home/.config/Velmora/Velmora.ini");
  }

  void settingsGoToTheUsersConfigurationFolder() {
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, expectedFile);
    QTemporaryDir scratch;
    const QString root = scratch.path() + QLatin1Char('/');
    QDir(root).mkpath(QStringLiteral("home"));
    qputenv("HOME", (root + QStringLiteral("home")).toUtf8());
    if (xdgConfigHome.isEmpty()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", (root + xdgConfigHome).toUtf8());
    }
    const QString output = root + QStringLiteral("restored");
    QDir().mkpath(output);

    const auto prompts = std::make_shared<RecordingPrompts>();
    prompts->folderAnswer = output;
    auto window = StartWindow(prompts);
    QCOMPARE(window->DelDirPathCaption(), QStringLiteral("Choose"));
    window->Controls().DelDirPath->click();
    QCOMPARE(prompts->errors, QStringList());

    QFile settings(root + expectedFile);
    QVERIFY2(settings.open(QIODevice::ReadOnly), qPrintable(settings.fileName()));
    QCOMPARE(QString::fromUtf8(settings.readAll()),
             QStringLiteral("[Settings]\nDelDirPath->Caption=%1\n").arg(output));
    QVERIFY(!QFile::exists(ProgramFolder() + QStringLiteral("Velmora.ini")));

    window.reset();
    window = StartWindow(prompts);
    QCOMPARE(window->DelDirPathCaption(), output);
  }
};

}  // namespace velmora::testing

QTEST_MAIN(velmora::testing::InstalledWindowTest)
#include "installed_window_test.moc"
