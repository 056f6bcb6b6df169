#pragma once
// Files read whole and replaced in one step, for every file the editor and qdstool read and
// write: images and CSV folders alike. Failures raise EFileError with the system's reason.

#include "EFileError.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace FileText {
constexpr const char* CannotOpen = "Cannot open file \"%1\". %2";
constexpr const char* CannotRead = "Cannot read file \"%1\". %2";
constexpr const char* CannotCreate = "Cannot create file \"%1\". %2";
constexpr const char* CannotWrite = "Cannot write file \"%1\". %2";
constexpr const char* CannotCreateFolder = "Cannot create folder \"%1\".";
// Said when a write came up short and the system gave no reason of its own.
constexpr const char* ShortWrite = "Not all bytes were written";
} // namespace FileText

// The whole file.
QByteArray ReadWholeFile(const QString& name);

// Replaces each file with its bytes, all or none: every file is written aside, flushed and counted
// before the first replaces its old one, and every old file must be writable before any is
// replaced (a spreadsheet may hold one open). No temporary file is left behind.
void SaveWholeFiles(const std::vector<std::pair<QString, QByteArray>>& files);
void SaveWholeFile(const QString& name, const QByteArray& bytes);
