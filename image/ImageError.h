#pragma once
// A database the receiver image cannot hold is refused before a byte is written.

#include <stdexcept>

class EImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
