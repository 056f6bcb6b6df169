#pragma once
// A failure of the file layer (an image file that cannot be read or written), carrying the
// text the application's error box shows.

#include <QString>
#include <stdexcept>

class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& text) : std::runtime_error(text.toStdString()), FText(text) {}
    QString Text() const { return FText; }

private:
    QString FText;
};
