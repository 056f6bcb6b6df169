// Views for tests: one that writes down every notification, one that follows a table only from
// its notifications the way a grid model does, so that wrong positions show as a wrong copy.
#pragma once

#include "DataSource.h"
#include "MemTable.h"

#include <string>
#include <vector>

// Each override adds one line in the order the calls arrive: a fixed word, then the positions it
// was given, separated by single spaces. RowsInserted(3, 2) becomes "inserted 3 2", so a test can
// compare both content and order.
class TRecordingLink : public TDataLink {
public:
    std::vector<std::string> Events;
    void ActiveChanged(bool active) override { Events.push_back(active ? "active" : "inactive"); }
    void DataSetChanged() override { Events.push_back("reread"); }
    void RowsInserted(int row, int count) override { Add("inserted", row, count); }
    void RowsRemoved(int row, int count) override { Add("removed", row, count); }
    void RowMoved(int from, int to) override { Add("moved", from, to); }
    void RowChanged(int row) override { Add("changed", row); }
    void CurrentChanged(int row) override { Add("current", row); }
    void StateChanged() override { Events.push_back("state"); }
    // The match is on the leading characters, not on whole words: asking for "moved 1" also finds
    // "moved 12 0". Give the full line when the exact position matters.
    bool Has(const std::string& prefix) const {
        for (const auto& e : Events)
            if (e.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

private:
    void Add(const char* what, int a) { Events.push_back(std::string(what) + " " + std::to_string(a)); }
    void Add(const char* what, int a, int b) {
        Events.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

// Rows and Current change only inside the overrides, so after any series of edits Rows can be
// compared with a fresh ViewOf of the same table and field.
class TMirrorLink : public TDataLink {
public:
    explicit TMirrorLink(int field) : FField(field) {}
    std::vector<std::string> Rows;
    int Current = -1;
    std::string Fault; // first notification that did not fit the copy

    static std::vector<std::string> ViewOf(TMemTable& table, int field) {
        std::vector<std::string> rows;
        for (int i = 0; i < table.ViewCount(); ++i)
            rows.push_back(table.FetchRow(i).Text(field));
        return rows;
    }
    void ActiveChanged(bool active) override {
        if (active)
            Reload();
        else
            Rows.clear(), Current = -1;
    }
    void DataSetChanged() override { Reload(); }
    // A row equal to the size of the copy is allowed and means an append. The new texts are read
    // from the table by view position, so the table must already show the inserted rows when this
    // is called.
    void RowsInserted(int row, int count) override {
        if (row < 0 || row > int(Rows.size()) || count < 1)
            return Bad("inserted", row);
        for (int i = 0; i < count; ++i)
            Rows.insert(Rows.begin() + row + i, Table()->FetchRow(row + i).Text(FField));
    }
    void RowsRemoved(int row, int count) override {
        if (row < 0 || count < 1 || row + count > int(Rows.size()))
            return Bad("removed", row);
        Rows.erase(Rows.begin() + row, Rows.begin() + row + count);
    }
    // The target is a position in the list after the row has been taken out. With A B C D, moving
    // 0 to 2 first leaves B C D and then gives B C A D.
    void RowMoved(int from, int to) override {
        if (from < 0 || from >= int(Rows.size()) || to < 0 || to >= int(Rows.size()))
            return Bad("moved", from);
        std::string value = Rows[std::size_t(from)];
        Rows.erase(Rows.begin() + from);
        Rows.insert(Rows.begin() + to, value);
    }
    void RowChanged(int row) override {
        if (row < 0 || row >= int(Rows.size()))
            return Bad("changed", row);
        Rows[std::size_t(row)] = Table()->FetchRow(row).Text(FField);
    }
    void CurrentChanged(int row) override { Current = row; }

private:
    TMemTable* Table() const { return DataSource() ? DataSource()->DataSet() : nullptr; }
    void Reload() {
        Rows.clear();
        Current = -1;
        if (TMemTable* table = Table()) {
            Rows = ViewOf(*table, FField);
            Current = table->CurrentViewIndex();
        }
    }
    // Only the first misfit is kept, because once one notification is refused the copy is out of
    // step and later faults may merely follow from it.
    void Bad(const char* what, int row) {
        if (Fault.empty())
            Fault = std::string(what) + " at " + std::to_string(row) + " of " + std::to_string(Rows.size());
    }
    int FField;
};
