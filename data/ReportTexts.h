#pragma once
// The sentences that report what a command did to the list, one catalogue for the editor and
// qdstool, so that the status bar, the message boxes and qdstool's standard error say the same.
// Russian, the source language: the editor translates them (context "ReportText"), qdstool prints
// them as written.

#include "Translate.h"

namespace ReportText {

constexpr const char* Context = "ReportText";

// "Упорядочить по образцу": channels paired of all, and those without a pair.
constexpr const char* Ordered =
    QT_TRANSLATE_NOOP("ReportText", "Упорядочено по образцу: каналов %1 из %2; без пары: %3");
// "Удалить дубликаты": what was removed.
constexpr const char* DuplicatesRemoved =
    QT_TRANSLATE_NOOP("ReportText", "Удалено дубликатов: каналов %1, транспондеров %2");
// A transfer stopped by "Прервать", Escape, SIGINT or SIGTERM.
constexpr const char* ReceiveStopped = QT_TRANSLATE_NOOP("ReportText", "Приём прерван.");
constexpr const char* SendStopped =
    QT_TRANSLATE_NOOP("ReportText", "Отправка прервана. Список в приёмнике неполный: отправьте список ещё раз.");

} // namespace ReportText
