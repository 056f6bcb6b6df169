#pragma once
// The port box of the toolbar: COM1 to COM8 as always, then the serial ports the system has,
// read again each time the list opens. Whatever the user types is still taken as typed.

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
    static constexpr int FixedPorts = 8; // COM1 .. COM8

    explicit TPortChooser(QWidget* parent = nullptr);

    // The system's ports now; tests put a list of their own here. Unset: Qt's port enumeration.
    using TPortLister = std::function<QList<TSystemPort>()>;
    static TPortLister PortLister;
    static QList<TSystemPort> SystemPorts();

    // Puts the system's ports after COM1..COM8 again, keeping the text in the box.
    void RefreshPorts();

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    static constexpr const char* WidestUsualName = "/dev/ttyUSB0";
};
