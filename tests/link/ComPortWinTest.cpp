// The Win32 serial port's own behaviour that needs no device: the device path of a typed name,
// the texts of a failed open, and the closed port. Whole conversations over a COM port are
// ComEndToEnd.sh.
#include <ComPortWin.h>
#include <EComPortError.h>

#include <QtTest>

class ComPortWinTest : public QObject {
    Q_OBJECT

private slots:
    void devicePath_data();
    void devicePath();
    void openMissingDevice_data();
    void openMissingDevice();
    void closedPort();
};

void ComPortWinTest::devicePath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("listed") << "COM1"
                            << "\\\\.\\COM1";
    // COM10 and above open only in the device namespace.
    QTest::newRow("typed beyond the list") << "COM12"
                                           << "\\\\.\\COM12";
    QTest::newRow("blanks typed around") << " COM3 "
                                         << "\\\\.\\COM3";
    QTest::newRow("already a device path") << "\\\\.\\COM7"
                                           << "\\\\.\\COM7";
}

void ComPortWinTest::devicePath() {
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(ComPortWin::DevicePath(name), path);
}

void ComPortWinTest::openMissingDevice_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("typed beyond the list") << "COM219";
    QTest::newRow("not a port") << "NOSUCHPORT";
    QTest::newRow("empty") << "";
}

void ComPortWinTest::openMissingDevice() {
    QFETCH(QString, name);
    ComPortWin port;
    port.SetPort(name);
    try {
        port.Open();
        QFAIL("a missing device opened");
    } catch (const EComPortError& error) {
        QCOMPARE(error.Text(), QStringLiteral("Попытка открыть несуществующий COM-порт «%1»").arg(name));
    }
    QVERIFY(!port.Connected());
    port.Close(); // closing a closed port does nothing
}

void ComPortWinTest::closedPort() {
    ComPortWin port;
    QCOMPARE(port.objectName(), QStringLiteral("ComPort"));
    QCOMPARE(port.Port(), QStringLiteral("COM4"));
    QCOMPARE(port.InBufCount(), 0);
    port.ClearBuffer(true, true);
    char byte = 0x5A;
    QVERIFY_THROWS_EXCEPTION(EComPortError, port.Read(&byte, 1));
    QVERIFY_THROWS_EXCEPTION(EComPortError, port.Write(&byte, 1));
    QCOMPARE(byte, char(0x5A));
}

QTEST_GUILESS_MAIN(ComPortWinTest)
#include "ComPortWinTest.moc"
