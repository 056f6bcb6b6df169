// How views follow a table: a view implements TDataLink and registers with the table's data source.
// Notifications arrive after the table has changed, with positions in the table's current view.
#pragma once

#include <string>
#include <vector>

class TMemTable;
class TDataSource;

class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink(); // leaves its data source

    virtual void ActiveChanged(bool /*active*/) {} // data source (un)hooked or table opened/closed: re-read all
    virtual void DataSetChanged() {}               // re-read everything: count, order, values, current row
    virtual void RowsInserted(int /*viewRow*/, int /*count*/) {}
    virtual void RowsRemoved(int /*viewRow*/, int /*count*/) {}
    virtual void RowMoved(int /*fromViewRow*/, int /*toViewRow*/) {} // toViewRow = final position
    virtual void RowChanged(int /*viewRow*/) {}                      // values of one row changed
    // Values of many rows changed, the rows, their order and the current row as they were.
    virtual void ValuesChanged() { DataSetChanged(); }
    virtual void CurrentChanged(int /*viewRow*/) {}                  // cursor moved (-1: none)
    virtual void StateChanged() {}                                   // browse/edit/insert

    TDataSource* DataSource() const { return FDataSource; }
    // Leaves the current data source for another (nullptr: none); false when already there.
    bool LinkTo(TDataSource* source);

private:
    friend class TDataSource;
    TDataSource* FDataSource = nullptr;
};

class TDataSource {
public:
    explicit TDataSource(std::string name);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    const std::string& Name() const { return FName; }
    TMemTable* DataSet() const { return FDataSet; } // nullptr while unhooked
    void SetDataSet(TMemTable* table);              // hook/unhook; links get ActiveChanged
    void AddLink(TDataLink* link);                  // a link follows one data source at a time
    void RemoveLink(TDataLink* link);
    const std::vector<TDataLink*>& Links() const { return FLinks; }

private:
    friend class TMemTable;
    std::string FName;
    TMemTable* FDataSet = nullptr;
    std::vector<TDataLink*> FLinks;
};
