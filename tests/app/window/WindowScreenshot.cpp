// Saves a picture of the main window: window_screenshot FILE.png [IMAGE.qds] [default-view] [english]
// [other=LIST]. With an image file the window opens it as the Open command does; without one it
// shows a small database made here. other=LIST: the picture is of the window "Добавить из
// списка..." opens on LIST, its first satellite and first transponder selected. "english" picks the English interface as "Вид" → "Язык" does. Runs
// offscreen unless a platform is chosen.

#include "Cp1251.h"
#include "Dmform.h"
#include "EventQueue.h"
#include "TApplication.h"
#include "TDBGridEh.h"
#include "TFindBar.h"
#include "TOtherListWindow.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// The picture is taken once the window has laid itself out: the docking's layout pass and the
// sharing of the width it queues have run.
bool Settled() {
    if (DrainEvents()) {
        return true;
    }
    qWarning("the window kept posting events; no picture taken");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TRecordingDialogs dialogs;
    TApplication app(argc, argv, &dialogs);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window.png");
    TWindowFixture f;
    QString image;
    bool defaultView = false;
    bool english = false;
    QString find;  // find=TEXT: the find bar open after a search for TEXT
    QString other; // other=LIST: the other list's window
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("default-view")) {
            defaultView = true;
        } else if (arg == QLatin1String("english")) {
            english = true;
        } else if (arg.startsWith(QLatin1String("other="))) {
            other = arg.mid(6);
        } else if (arg.startsWith(QLatin1String("find="))) {
            find = arg.mid(5);
        } else {
            image = arg;
        }
    }
    if (english) {
        frmMain->EnglishItem->trigger();
    }
    if (!image.isEmpty()) {
        f.Show();
        frmMain->OpenDocument(image);
        if (defaultView) {
            frmMain->TBXItem3->trigger();
        }
        if (!find.isEmpty()) {
            frmMain->FindItem->trigger();
            frmMain->FindBar->Edit()->setText(find);
            frmMain->FindChannel(true);
        }
        if (!other.isEmpty()) {
            f.Dialogs().OpenAnswer = other;
            frmMain->MergeListItem->trigger();
            TOtherListWindow* window = frmMain->OtherListWindow.data();
            if (!window || !Settled())
                return 1;
            TWindowFixture::ClickCell(*window->OtherSatGrid, 0);
            TWindowFixture::ClickCell(*window->OtherTpGrid, 0);
            return Settled() && window->grab().save(file) ? 0 : 1;
        }
        return Settled() && frmMain->grab().save(file) ? 0 : 1;
    }
    const char* const satellites[] = {"Astra 19.2E", "Hotbird 13.0E", "Sirius 4.8E", "Amos 4.0W", "Eutelsat 36A"};
    int s = 0;
    for (const char* name : satellites) {
        const int sat = f.AddSatellite(name, s % 2 == 0);
        for (int t = 0; t < 4; ++t) {
            const int tp = f.AddTransponder(sat, 10700 + 50 * t + s, t % 2 == 0);
            for (int c = 0; c < 3; ++c) {
                f.AddChannel(sat, tp,
                             Utf8ToCp1251("Канал " + std::to_string(s) + std::to_string(t) + std::to_string(c)),
                             c != 2);
            }
        }
        ++s;
    }
    f.Dm().SatelliteTable.First();
    f.SimulateDocumentOpened();
    f.Show();
    if (defaultView) {
        frmMain->TBXItem3->trigger();
    }
    if (!Settled()) {
        return 1;
    }
    if (qEnvironmentVariableIsSet("QDS_DEBUG_GEOMETRY")) {
        for (QWidget* wgt : frmMain->findChildren<QWidget*>()) {
            if (!wgt->objectName().isEmpty())
                qInfo("%s %s vis=%d geo=%d,%d %dx%d", wgt->metaObject()->className(), qPrintable(wgt->objectName()),
                      wgt->isVisible(), wgt->x(), wgt->y(), wgt->width(), wgt->height());
        }
    }
    return frmMain->grab().save(file) ? 0 : 1;
}
