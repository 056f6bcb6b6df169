// What a start does besides the layout: the file named on the command line, the shell's file
// association written under the (temporary) home; and the about box and the tray menu.

#include "EventQueue.h"
#include "TApplication.h"
#include "TDockablePanel.h"
#include "TEditorRun.h"
#include "Unit1.h"

#ifndef Q_OS_WIN
#include "ShellIntegrationXdg.h"
#endif

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString SampleImage = QStringLiteral(QDS_SOURCE_DIR "/examples/sample.qds");

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWindowStartup : public QObject {
    Q_OBJECT
public:
    explicit TestWindowStartup(const TTemporaryHome& home) : FHome(home) {}

private:
    const TTemporaryHome& FHome;
    std::unique_ptr<TEditorRun> run;
    QTemporaryDir files;

private slots:
    void init() { run = std::make_unique<TEditorRun>(); }
    void cleanup() {
        run.reset();
        TfrmMain::ShellIntegrationFactory = nullptr;
    }

    // Exactly one argument naming an existing file opens it at the first show; anything else
    // opens nothing and says nothing (a missing name must not start a download).
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one existing file") << QStringList{SampleImage} << true;
        QTest::newRow("no argument") << QStringList{} << false;
        QTest::newRow("missing file") << QStringList{QStringLiteral("/nonexistent/folder/list.qds")} << false;
        QTest::newRow("empty argument") << QStringList{QString()} << false;
        QTest::newRow("a folder") << QStringList{QStringLiteral(QDS_SOURCE_DIR "/examples")} << false;
        QTest::newRow("two existing files") << QStringList{SampleImage, SampleImage} << false;
        QTest::newRow("an option and a file") << QStringList{QStringLiteral("-x"), SampleImage} << false;
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, opens);
        QVERIFY(QFileInfo(SampleImage).isFile());
        TfrmMain& w = run->Start();
        w.CommandLine = arguments;
        run->Show();
        QVERIFY2(run->Dialogs().Messages.isEmpty(), qPrintable(run->Dialogs().Messages.join(u'|')));
        QVERIFY2(run->Dialogs().Errors.isEmpty(), qPrintable(run->Dialogs().Errors.join(u'|')));
        if (opens) {
            QCOMPARE(w.DocFileName, SampleImage);
            QCOMPARE(w.windowTitle(), QStringLiteral("Channel Editor for Tavrix DI-20 [%1]").arg(QDir::toNativeSeparators(SampleImage)));
            QVERIFY(w.SaveItem->isEnabled());
        } else {
            QVERIFY(w.DocFileName.isEmpty());
            QCOMPARE(w.windowTitle(), QString::fromUtf8(TfrmMain::Caption));
            QVERIFY(!w.SaveItem->isEnabled());
        }
    }

    // The window reads its arguments from the application; the program itself is not one.
    void commandLineComesFromTheApplication() {
        TfrmMain& w = run->Start();
        QCOMPARE(w.CommandLine, QCoreApplication::arguments().mid(1));
    }

#ifndef Q_OS_WIN
    void associationWrittenAtEveryStart() {
        const QString programPath = QCoreApplication::applicationFilePath();
        const QString mimePackage = FHome.DataHome() + QStringLiteral("/mime/packages/di20-channel-editor.xml");
        const QString desktopEntry = FHome.DataHome() + QStringLiteral("/applications/di20-channel-editor.desktop");
        const QString mimeApps = FHome.ConfigHome() + QStringLiteral("/mimeapps.list");
        QFile::remove(mimePackage);
        QFile::remove(desktopEntry);
        QFile::remove(mimeApps);

        run->Start();
        QCOMPARE(ReadAll(mimePackage), TShellIntegrationXdg::MimePackageContent());
        QCOMPARE(ReadAll(desktopEntry), TShellIntegrationXdg::DesktopEntryContent(programPath));
        QVERIFY(ReadAll(desktopEntry).contains(QFile::encodeName(programPath)));
        QVERIFY(ReadAll(desktopEntry).contains("MimeType=application/x-di20-qds"));
        QVERIFY(ReadAll(mimeApps).contains("application/x-di20-qds=di20-channel-editor.desktop"));

        // Spoiled between two runs, the entries are written again at the next start; a default
        // the user gave to another program meanwhile stays the user's.
        run->Stop();
        QVERIFY(QFile::remove(desktopEntry));
        {
            QFile spoiled(mimeApps);
            QVERIFY(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
            spoiled.write("[Default Applications]\napplication/x-di20-qds=other.desktop\ntext/plain=kate.desktop\n");
        }
        run->Start();
        QCOMPARE(ReadAll(desktopEntry), TShellIntegrationXdg::DesktopEntryContent(programPath));
        const QByteArray list = ReadAll(mimeApps);
        QVERIFY(!list.contains("application/x-di20-qds=di20-channel-editor.desktop"));
        QVERIFY(list.contains("application/x-di20-qds=other.desktop"));
        QVERIFY(list.contains("text/plain=kate.desktop"));
    }

    // Where the association cannot be written the program starts all the same, without a word.
    void associationFailureIsSilent() {
        QTemporaryDir blocked;
        const QString notAFolder = blocked.filePath(QStringLiteral("file"));
        {
            QFile file(notAFolder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TfrmMain::ShellIntegrationFactory = [notAFolder](const QString& programPath) {
            return std::make_unique<TShellIntegrationXdg>(programPath, TXdgDirs{notAFolder, notAFolder});
        };
        TfrmMain& w = run->Start();
        run->Show();
        QVERIFY(w.isVisible());
        QVERIFY(QFileInfo(notAFolder).isFile());
        QVERIFY(run->Dialogs().Messages.isEmpty());
        QVERIFY(run->Dialogs().Errors.isEmpty());
    }
#endif

    void shellIntegrationCanBeLeftOut() {
        int made = 0;
        TfrmMain::ShellIntegrationFactory = [&made](const QString&) {
            ++made;
            return std::unique_ptr<TShellIntegration>();
        };
        run->Start();
        QCOMPARE(made, 1);
    }

    // The about box says what is true of this copy: the program, its version, the Qt it runs
    // on, the licence and the settings file in use; no made-up maker or address.
    void aboutBox_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Русский") << false;
        QTest::newRow("English") << true;
    }
    void aboutBox() {
        QFETCH(bool, english);
        TfrmMain& w = run->Start();
        run->Show();
        if (english)
            w.EnglishItem->trigger();
        w.TBXItem9->trigger();
        const QString settings = QDir::toNativeSeparators(run->SettingsFile());
        const QString expected =
            english
                ? QStringLiteral("DERidoza v1.0.0.4\n\nChannel list editor for the Tavrix DI-20 receiver.\nQt %1.\n\n"
                                 "All rights reserved. The Qt libraries are used under the GNU LGPL version 3.\n\n"
                                 "Settings: %2")
                : QStringLiteral("DERidoza v1.0.0.4\n\nРедактор списков каналов приёмника Tavrix DI-20.\nQt %1.\n\n"
                                 "Все права защищены. Библиотеки Qt используются по лицензии GNU LGPL версии 3.\n\n"
                                 "Настройки: %2");
        QCOMPARE(run->Dialogs().Messages, QStringList{expected.arg(QString::fromLatin1(qVersion()), settings)});
        QVERIFY(run->Dialogs().Errors.isEmpty());
    }

    void trayOpenRestoresTheWindow() {
        TfrmMain& w = run->Start();
        run->Show();
        w.showMinimized();
        // The minimize has run, and with it the hide into the tray it queues where there is one:
        // once the queue is empty a window still shown was not going to be hidden.
        QVERIFY(DrainEvents());
        if (!w.TrayIcon1) {
            QVERIFY(w.isVisible()); // no tray to come back from: minimizing never hides
        }
        w.TBXItem8->trigger();
        QVERIFY(DrainEvents());
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
    }

    void trayOpenKeepsAMaximizedWindowMaximized() {
        TfrmMain& w = run->Start();
        run->Show();
        w.showMaximized();
        w.setWindowState(w.windowState() | Qt::WindowMinimized);
        QVERIFY(DrainEvents()); // minimized, and hidden into the tray where there is one
        w.TBXItem8->trigger();
        QVERIFY(DrainEvents());
        QVERIFY(!w.isMinimized());
        QVERIFY(w.isMaximized());
    }

    void trayCloseClosesAndWritesTheSettings() {
        TfrmMain& w = run->Start();
        run->Show();
        w.FloatPanel(w.TBXDockablePanel2, QPoint(120, 90));
        QVERIFY(!QFileInfo::exists(run->SettingsFile()));
        w.TBXItem10->trigger();
        QVERIFY(!w.isVisible());
        QVERIFY(QFileInfo::exists(run->SettingsFile()));
        run->Stop();

        TfrmMain& again = run->Start();
        run->Show();
        QVERIFY(again.TBXDockablePanel2->isFloating());
        QCOMPARE(again.TBXDockablePanel2->pos(), QPoint(120, 90));
    }

    void trayHintNamesProgramAndVersion() {
        TfrmMain& w = run->Start();
        if (!w.TrayIcon1) {
            QSKIP("no notification area on this display");
        }
        QCOMPARE(w.TrayIcon1->toolTip(), QStringLiteral("DERidoza v1.0.0.4: редактор списков каналов Tavrix DI-20"));
    }
};

QDS_WINDOW_STATE_TEST_MAIN(TestWindowStartup)
#include "TestWindowStartup.moc"
