#include "TDBCheckBoxEh.h"
#include "TDBLookupComboBoxEh.h"
#include "WidgetFixtures.h"
#include <QtTest>
class TDBFieldControlsTest : public QObject {
    Q_OBJECT private slots : void placeholder() {}
};
QDS_WIDGET_TEST_MAIN(TDBFieldControlsTest)
#include "TDBFieldControlsTest.moc"
