#include "TPortChooser.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>

TPortChooser::TPortLister TPortChooser::PortLister;

#ifdef Q_OS_WIN
const char* const TPortChooser::FallbackPort = "COM1";
#else
const char* const TPortChooser::FallbackPort = "/dev/ttyS0";
#endif

TPortChooser::TPortChooser(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setEditText(DefaultPort());
    RefreshPorts();
    // Room for a device path such as /dev/ttyUSB0, no more: the toolbar must keep every item at
    // the window's first width. Longer names still show whole in the open list.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
}

QSize TPortChooser::sizeHint() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(QString::fromLatin1(WidestUsualName)) + 2, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).expandedTo(QComboBox::minimumSizeHint());
}

QSize TPortChooser::minimumSizeHint() const {
    return sizeHint();
}

QList<TSystemPort> TPortChooser::SystemPorts() {
    if (PortLister) {
        return PortLister();
    }
    QList<TSystemPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString name = info.portName(); // "COM3", as the Win32 port opens it
#else
        const QString name = info.systemLocation(); // "/dev/ttyUSB0"
#endif
        QString description = info.description();
        if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer())) {
            description += (description.isEmpty() ? QString() : QStringLiteral(", ")) + info.manufacturer();
        }
        ports.append({name, description});
    }
    return ports;
}

QString TPortChooser::DefaultPort() {
    for (const TSystemPort& port : SystemPorts()) {
        if (!port.Name.isEmpty()) {
            return port.Name;
        }
    }
    return QString::fromLatin1(FallbackPort);
}

void TPortChooser::RefreshPorts() {
    const QString text = currentText();
    const bool blocked = blockSignals(true);
    clear();
    QSet<QString> listed;
    for (const TSystemPort& port : SystemPorts()) {
        if (port.Name.isEmpty() || listed.contains(port.Name.toUpper())) {
            continue;
        }
        listed.insert(port.Name.toUpper());
        addItem(port.Name);
        if (!port.Description.isEmpty()) {
            setItemData(count() - 1, port.Description, Qt::ToolTipRole);
        }
    }
    // The text stays what it was, also when it names a port no longer there.
    const int index = findText(text, Qt::MatchFixedString);
    if (index >= 0 && itemText(index) == text) {
        setCurrentIndex(index);
    } else {
        setCurrentIndex(-1);
        setEditText(text);
    }
    blockSignals(blocked);
}

void TPortChooser::showPopup() {
    RefreshPorts();
    // The list may be wider than the box: a long device path shows whole there.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    QComboBox::showPopup();
}
