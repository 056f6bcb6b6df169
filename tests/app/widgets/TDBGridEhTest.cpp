#include "TDBGridEh.h"
#include "WidgetFixtures.h"
#include <QtTest>
class TDBGridEhTest : public QObject {
    Q_OBJECT private slots : void placeholder() {}
};
QDS_WIDGET_TEST_MAIN(TDBGridEhTest)
#include "TDBGridEhTest.moc"
