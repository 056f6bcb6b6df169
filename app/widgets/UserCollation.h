// Text columns sort as the user's language orders words: the weights of the 256 characters of
// the tables' code page are taken from QCollator once (case ignored, digits as numbers), and the
// tables make their sort keys from them (data/TextCollation.h).
#pragma once

#include "TextCollation.h"

#include <QLocale>

#include <memory>

// The locale the grids sort in: the user's, or Russian, the program's own language, where the
// system names none (the C locale, whose collation only compares code points).
QLocale SortLocale();

// The two weights QCollator gives each Windows-1251 character in that locale: characters it takes
// for equal share both, characters that differ only in accent or case share the first.
TWeightedCollation::TWeights CollationWeights(const QLocale& locale);

// The collation of that locale, made once and shared.
std::shared_ptr<const TTextCollation> UserCollation(const QLocale& locale = SortLocale());
