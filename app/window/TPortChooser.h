#pragma once
// The port box of the toolbar: the serial ports the system has (COM ports on Windows, device
// paths such as /dev/ttyUSB0 elsewhere), read again each time the list opens. Whatever the user
// types is still taken as typed: a port the system does not report, a pseudo-terminal.

#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

struct TSystemPort {
    QString Name;        // what the link opens: "COM3", "/dev/ttyUSB0"
    QString Description; // the system's words for it, shown as the entry's tool tip
};

class TPortChooser : public QComboBox {
    Q_OBJECT
public:
    // The text of a box whose settings name no port and whose system reports none.
    static const char* const FallbackPort;

    explicit TPortChooser(QWidget* parent = nullptr);

    // The system's ports now; tests put a list of their own here. Unset: Qt's port enumeration.
    using TPortLister = std::function<QList<TSystemPort>()>;
    static TPortLister PortLister;
    static QList<TSystemPort> SystemPorts();

    // Lists the system's ports again, keeping the text in the box.
    void RefreshPorts();
    // The first-start text: the first port the system has, else FallbackPort.
    static QString DefaultPort();

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    static constexpr const char* WidestUsualName = "/dev/ttyUSB0";
};
