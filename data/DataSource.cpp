/*
 * Connects views to a table through a data source, with pointers kept on both sides. AddLink and
 * RemoveLink change a link's pointer and the source's list together, and SetDataSet does the same
 * with the table's list of sources. The destructors of links and sources undo these ties, so
 * either may go first.
 */
#include "DataSource.h"

#include "MemTable.h"

#include <algorithm>

TDataLink::~TDataLink() {
    if (FDataSource)
        FDataSource->RemoveLink(this);
}

bool TDataLink::LinkTo(TDataSource* source) {
    if (source == FDataSource)
        return false;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    if (source)
        source->AddLink(this);
    return true;
}

TDataSource::TDataSource(std::string name) : FName(std::move(name)) {}

TDataSource::~TDataSource() {
    if (FDataSet) {
        auto& sources = FDataSet->FSources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    for (TDataLink* link : FLinks)
        link->FDataSource = nullptr;
}

void TDataSource::SetDataSet(TMemTable* table) {
    if (table == FDataSet)
        return;
    if (FDataSet) {
        auto& sources = FDataSet->FSources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    FDataSet = table;
    if (FDataSet)
        FDataSet->FSources.push_back(this);
    // Hooking shows the table as it stands, whether or not its view updates are suspended.
    const bool active = FDataSet && FDataSet->Active();
    // The loop walks a copy, so a handler that adds or removes a link does not invalidate it.
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* link : links)
        link->ActiveChanged(active);
}

void TDataSource::AddLink(TDataLink* link) {
    if (!link || link->FDataSource == this)
        return;
    // Leaving the former source first keeps a link in one list at a time.
    if (link->FDataSource)
        link->FDataSource->RemoveLink(link);
    FLinks.push_back(link);
    link->FDataSource = this;
}

void TDataSource::RemoveLink(TDataLink* link) {
    auto it = std::find(FLinks.begin(), FLinks.end(), link);
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    link->FDataSource = nullptr;
}
