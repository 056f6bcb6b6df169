#pragma once
// A failure of the serial port layer, carrying the text the user sees.

#include <QString>
#include <stdexcept>

class EComPortError : public std::runtime_error {
public:
    explicit EComPortError(const QString& text) : std::runtime_error(text.toStdString()), FText(text) {}
    QString Text() const { return FText; }

private:
    QString FText;
};
