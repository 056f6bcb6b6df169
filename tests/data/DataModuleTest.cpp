#include <QtTest>
class DataModuleTest : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(DataModuleTest)
#include "DataModuleTest.moc"
