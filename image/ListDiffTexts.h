#pragma once
// The words of the comparison's lines, Russian as the program speaks. Each is marked for Qt's
// translation tools under the context "ListDiff", so the editor can show the lines in the
// user's language (DiffLine takes the translation, TranslateText in the editor); qdstool prints
// them as they are. %1, %2 ...
// stand for the parts the line puts in, in any order a translation needs.

// The marker, and TranslateText that gives the editor's translation (image/ does without Qt).
#include "Translate.h"

namespace ListDiffTexts {

inline constexpr const char* Context = "ListDiff";

// The row a line is about.
inline constexpr const char* SatelliteRow = QT_TRANSLATE_NOOP("ListDiff", "Спутник %1 «%2»");
inline constexpr const char* TransponderRow = QT_TRANSLATE_NOOP("ListDiff", "Транспондер %1 (%2)");
inline constexpr const char* ChannelRow = QT_TRANSLATE_NOOP("ListDiff", "Канал «%1» (SID %2, %3, %4)");
inline constexpr const char* ChannelWithoutTransponderRow =
    QT_TRANSLATE_NOOP("ListDiff", "Канал «%1» (SID %2, без транспондера)");
// A satellite that the list does not have, named by its number.
inline constexpr const char* SatelliteByNumber = QT_TRANSLATE_NOOP("ListDiff", "спутник %1");

// What happened to it: %1 is the row.
inline constexpr const char* Added = QT_TRANSLATE_NOOP("ListDiff", "%1: добавлен");
inline constexpr const char* AddedWithTransponders =
    QT_TRANSLATE_NOOP("ListDiff", "%1: добавлен (транспондеров: %2, каналов: %3)");
inline constexpr const char* AddedWithChannels = QT_TRANSLATE_NOOP("ListDiff", "%1: добавлен (каналов: %2)");
inline constexpr const char* Removed = QT_TRANSLATE_NOOP("ListDiff", "%1: удалён");
inline constexpr const char* RemovedWithTransponders =
    QT_TRANSLATE_NOOP("ListDiff", "%1: удалён (транспондеров: %2, каналов: %3)");
inline constexpr const char* RemovedWithChannels = QT_TRANSLATE_NOOP("ListDiff", "%1: удалён (каналов: %2)");
// %2 and %3: N in A and in B.
inline constexpr const char* Moved = QT_TRANSLATE_NOOP("ListDiff", "%1: перемещён, N %2 → %3");
// %2 the field, %3 and %4 its values in A and in B.
inline constexpr const char* Changed = QT_TRANSLATE_NOOP("ListDiff", "%1: %2: %3 → %4");

// Values in a changed line.
inline constexpr const char* NameValue = QT_TRANSLATE_NOOP("ListDiff", "«%1»");
inline constexpr const char* Yes = QT_TRANSLATE_NOOP("ListDiff", "да");
inline constexpr const char* No = QT_TRANSLATE_NOOP("ListDiff", "нет");

} // namespace ListDiffTexts
