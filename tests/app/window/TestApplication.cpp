// The application object: start-up order and the default error box for errors escaping handlers.

#include "Dmform.h"
#include "EComPortError.h"
#include "TApplication.h"
#include "TWindowFixture.h"
#include "Unit1.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <stdexcept>

namespace {

// A widget whose mouse press fails the way a table or port layer would.
class TFailingButton : public QPushButton {
public:
    // Must be set before the first click, since calling an empty std::function throws an error of
    // its own.
    std::function<void()> Fail;

protected:
    // The base class is not called, so the exception leaves the event handler directly and only
    // the application's event delivery can catch it.
    void mousePressEvent(QMouseEvent*) override { Fail(); }
};

} // namespace

// Checks that start-up creates and binds the two global objects, and that an exception leaving an
// event handler or a guarded slot ends up as a text in the recorder's error list. Each test builds
// its own TWindowFixture, so the list starts empty.
class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void startUpCreatesTheWindowThenTheDataModuleAndBindsThem() {
        TWindowFixture f;
        QVERIFY(frmMain);
        QVERIFY(DM_QD_20);
        QCOMPARE(&f.Window(), frmMain);
        QCOMPARE(frmMain->DataModule(), DM_QD_20);
        QCOMPARE(frmMain->windowTitle(), QStringLiteral("Channel Editor for Tavrix DI-20 v1.0.0.4"));
    }

    void errorsFromEventHandlersReachTheErrorBox_data() {
        // The number picks the exception type in the switch of the test below.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("table layer") << 0 << "Duplicate index value. Operation aborted.";
        QTest::newRow("port layer") << 1 << "Порт COM9 не найден";
        QTest::newRow("file layer") << 2 << "Cannot open file /x.qds";
        QTest::newRow("anything else") << 3 << "Unknown error";
    }
    void errorsFromEventHandlersReachTheErrorBox() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        TWindowFixture f;
        TFailingButton button;
        button.Fail = [kind, text] {
            switch (kind) {
            case 0:
                throw EDatabaseError(text.toStdString());
            case 1:
                throw EComPortError(text);
            case 2:
                throw std::runtime_error(text.toStdString());
            default:
                // An int carries no message, so this row's text is only the expected output and is
                // never thrown.
                throw 42;
            }
        };
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(f.Dialogs().Errors, QStringList{text});
        // the program goes on: the next failure is reported as well
        QTest::mouseClick(&button, Qt::LeftButton);
        // The list grows with each failure, so two entries mean both clicks were reported.
        QCOMPARE(f.Dialogs().Errors.size(), 2);
    }

    // A toolbar click whose handler fails, connected the way the window connects its handlers.
    void errorFromAToolbarHandlerReachesTheErrorBox() {
        TWindowFixture f;
        QToolBar toolbar;
        QAction* item = toolbar.addAction(QStringLiteral("Fail"));
        int runs = 0;
        // Guarded has to catch the exception inside the slot, because Qt does not support
        // exceptions passing through a signal emission.
        QObject::connect(item, &QAction::triggered, &toolbar, Guarded([&runs] {
                             ++runs;
                             throw EDatabaseError("ChannelTable: Cannot perform this operation on an empty dataset");
                         }));
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        QTest::mouseClick(toolbar.widgetForAction(item), Qt::LeftButton);
        // Counting the runs separately shows that the handler itself ran once per click, whatever
        // was reported.
        QCOMPARE(runs, 1);
        QCOMPARE(f.Dialogs().Errors,
                 QStringList{QStringLiteral("ChannelTable: Cannot perform this operation on an empty dataset")});
        QTest::mouseClick(toolbar.widgetForAction(item), Qt::LeftButton);
        QCOMPARE(runs, 2);
        QCOMPARE(f.Dialogs().Errors.size(), 2);
    }
};

QDS_WINDOW_TEST_MAIN(TestApplication)
#include "TestApplication.moc"
