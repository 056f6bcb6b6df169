#pragma once
// The sentences that report what a command did to the list, one catalogue for the editor and
// qdstool, so that the status bar, the message boxes and qdstool's standard error say the same.
// Russian, the source language: the editor translates them (context "ReportText"), qdstool prints
// them as written.

#include "Translate.h"

#ifndef QT_TRANSLATE_N_NOOP
#define QT_TRANSLATE_N_NOOP(scope, x) x
#endif

namespace ReportText {

constexpr const char* Context = "ReportText";

// "Упорядочить по образцу": channels paired of all, and those without a pair.
constexpr const char* Ordered =
    QT_TRANSLATE_NOOP("ReportText", "Упорядочено по образцу: каналов %1 из %2; без пары: %3");
// "Удалить дубликаты": what was removed.
constexpr const char* DuplicatesRemoved =
    QT_TRANSLATE_NOOP("ReportText", "Удалено дубликатов: каналов %1, транспондеров %2");
// The same two reports in the editor, a count with its noun in the plural form its number takes
// ("2 канала, 1 транспондер"; the forms come from the Russian catalogue). qdstool, which loads no
// catalogue, prints the forms above, whose "label number" order is right for any number.
// %1 and %2: ChannelsCount and TranspondersCount.
constexpr const char* DuplicatesRemovedCounted = QT_TRANSLATE_NOOP("ReportText", "Удалено дубликатов: %1, %2");
constexpr const char* ChannelsCount = QT_TRANSLATE_N_NOOP("ReportText", "%n каналов");
constexpr const char* TranspondersCount = QT_TRANSLATE_N_NOOP("ReportText", "%n транспондеров");
// %n the channels of the list, %1 those with a pair, %2 those without.
constexpr const char* OrderedCounted =
    QT_TRANSLATE_N_NOOP("ReportText", "Упорядочено по образцу: каналов %1 из %n; без пары: %2");
// Rows taken from another list ("Добавить из списка...", "Взять из другого списка", qdstool
// merge): what was added, and how many of the rows taken along the list had already.
constexpr const char* Merged =
    QT_TRANSLATE_NOOP("ReportText", "Добавлено: спутников %1, транспондеров %2, каналов %3; уже были в списке: %4");
// The same in the editor, with plural forms: %1 SatellitesCount, %2 TranspondersCount, %3
// ChannelsCount, %4 the rows the list had.
constexpr const char* MergedCounted =
    QT_TRANSLATE_NOOP("ReportText", "Добавлено: %1, %2, %3; уже были в списке: %4");
constexpr const char* SatellitesCount = QT_TRANSLATE_N_NOOP("ReportText", "%n спутников");
// A merge refused before anything changed: the count the list would have had and the limit.
constexpr const char* MergeTooManySatellites = QT_TRANSLATE_NOOP(
    "ReportText", "Ничего не добавлено: спутников стало бы %1, а в списке их может быть не больше %2.");
constexpr const char* MergeTooManyRecords = QT_TRANSLATE_NOOP(
    "ReportText",
    "Ничего не добавлено: записей (спутников, транспондеров и каналов вместе) стало бы %1, а в списке их "
    "может быть не больше %2.");
// A transfer stopped by "Прервать", Escape, SIGINT or SIGTERM.
constexpr const char* ReceiveStopped = QT_TRANSLATE_NOOP("ReportText", "Приём прерван.");
constexpr const char* SendStopped =
    QT_TRANSLATE_NOOP("ReportText", "Отправка прервана. Список в приёмнике неполный: отправьте список ещё раз.");

// "Обновить транспондеры из файла..." and qdstool import-transponders: what the import did to the
// satellite's transponders, each count after its label, right for any number.
constexpr const char* TranspondersImported = QT_TRANSLATE_NOOP(
    "ReportText", "Транспондеры из файла: добавлено %1, обновлено %2, без изменений %3, оставлено %4, удалено %5, "
                  "пропущено %6");
// What was skipped, by why: circular polarisation, DVB-S2, a repeat of an earlier entry, a frequency
// or symbol rate the list cannot hold.
constexpr const char* TranspondersSkipped = QT_TRANSLATE_NOOP(
    "ReportText", "Пропущено: круговая поляризация %1, DVB-S2 %2, повторы %3, вне пределов списка %4");
// "Добавить спутник из файла...": the satellite added and how many transponders it has.
constexpr const char* SatelliteImported = QT_TRANSLATE_NOOP("ReportText", "Добавлен спутник %1, транспондеров: %2");

} // namespace ReportText
