// The names and codes of a lookup field's vocabulary, read through its view without moving its
// cursor. The vocabularies are fixed while the program runs.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TField;

class TLookupVocabulary {
public:
    explicit TLookupVocabulary(const TField* lookupField);
    bool Valid() const { return FValid; }
    int Count() const { return static_cast<int>(FCodes.size()); }
    int Code(int index) const { return FCodes.at(static_cast<std::size_t>(index)); }
    const QStringList& Names() const { return FNames; }
    int IndexOfName(const QString& name) const; // -1 when missing
    int IndexOfCode(int code) const;            // -1 when missing

private:
    bool FValid = false;
    std::vector<int> FCodes;
    QStringList FNames;
};
