/*
 * Owns the connection elements in a vector and keeps three lookup tables beside it: by number, by
 * file name and by name. The last two map a key to every element that has it. Renames arrive
 * through friend hooks and file name changes through an observer on each record, and both keep the
 * tables current. m_position is renumbered after every erase or sort and lets a lookup return the
 * earliest match in list order. History groups are built after the list is sorted by last-used
 * day.
 */
#include "TQVRDElementList.h"

#include <algorithm>

TQVRDElementList::TQVRDElementList() = default;

TQVRDElementList::~TQVRDElementList()
{
    // Clear detaches the observers before the elements are destroyed.
    Clear();
}

TExpected<TQVRDElement*> TQVRDElementList::Add(const QString& path)
{
    auto record = TRDPFile::Create(path);
    // When the file cannot be read, nothing is added and no number is used.
    if (!record)
        return TStatus::Failure(record.error());
    return Add(std::move(record.value()));
}

TQVRDElement* TQVRDElementList::Add(std::unique_ptr<TRDPFile> record)
{
    return append(std::make_unique<TQVRDElement>(std::move(record), NextFreeNumber()));
}

TQVRDElement* TQVRDElementList::append(std::unique_ptr<TQVRDElement> element)
{
    TQVRDElement* e = element.get();
    // The back pointer and position are set before indexing, because firstOf compares positions.
    e->m_list = this;
    e->m_position = qsizetype(m_items.size());
    observeFileName(e);
    m_byNumber.insert(e->Number(), e);
    indexInsert(m_byFileName, e->RdpFile().FileName, e);
    indexInsert(m_byName, e->Name(), e);
    m_items.push_back(std::move(element));
    return e;
}

void TQVRDElementList::Delete(int index)
{
    TQVRDElement* e = At(index);
    if (m_byNumber.value(e->Number()) == e)
        m_byNumber.remove(e->Number());
    // A freed number may lower the next one handed out, with numbers below 1 counted as 1. With
    // the lowest free number at 5, deleting number 2 makes it 2.
    m_lowestFreeNumber = std::min(m_lowestFreeNumber, std::max(1, e->Number()));
    indexRemove(m_byFileName, e->RdpFile().FileName, e);
    indexRemove(m_byName, e->Name(), e);
    // The observer captures this list and the element, and the erase below destroys the element.
    e->RdpFile().SetFileNameObserver(nullptr);
    m_items.erase(m_items.begin() + index);
    // Every element after the erased one moves up by one position.
    renumberPositions();
}

void TQVRDElementList::Clear()
{
    m_byNumber.clear();
    m_byFileName.clear();
    m_byName.clear();
    for (auto& element : m_items) {
        // Each record loses its observer before its element is destroyed.
        element->RdpFile().SetFileNameObserver(nullptr);
        element.reset();
    }
    m_items.clear();
    m_lowestFreeNumber = 1;
}

// Scans upward from the cached value, which is mutable so that this const call can advance it.
// With numbers 1, 2 and 4 taken and the cache at 1, the result is 3.
int TQVRDElementList::NextFreeNumber() const
{
    // Numbers are only taken while the program runs, so the smallest free one never moves down.
    while (m_byNumber.contains(m_lowestFreeNumber))
        ++m_lowestFreeNumber;
    return m_lowestFreeNumber;
}

TQVRDElement* TQVRDElementList::FindByNumber(int number) const
{
    return m_byNumber.value(number, nullptr);
}

TQVRDElement* TQVRDElementList::FindByFileName(const QString& path) const
{
    return firstOf(m_byFileName, path);
}

TQVRDElement* TQVRDElementList::FindByName(const QString& name) const
{
    return firstOf(m_byName, name);
}

TQVRDElement* TQVRDElementList::FindByAddress(const QString& address) const
{
    // A linear walk with an exact comparison, so the first match in list order wins.
    for (const auto& e : m_items) {
        if (e->RdpFile().FullAddress == address)
            return e.get();
    }
    return nullptr;
}

TQVRDElement* TQVRDElementList::FindByTabSheet(const QObject* tab) const
{
    if (!tab)
        return nullptr;
    for (const auto& e : m_items) {
        if (e->TabSheet == tab)
            return e.get();
    }
    return nullptr;
}

int TQVRDElementList::ConnectedCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const auto& e) { return e->Connected; }));
}

void TQVRDElementList::SortByLastUsed()
{
    // Never-used elements get day 0 and sort before any used one, while the stable sort keeps list
    // order within a day.
    auto day = [](const TQVRDElement& e) { return e.LastUsed.isValid() ? e.LastUsed.date().toJulianDay() : 0; };
    std::stable_sort(m_items.begin(), m_items.end(), [&](const auto& a, const auto& b) { return day(*a) < day(*b); });
    renumberPositions();
    // Once set, FillHistoryList no longer re-sorts, so later uses do not move elements.
    m_sortedByLastUsed = true;
}

QList<THistoryGroup> TQVRDElementList::FillHistoryList()
{
    if (!m_sortedByLastUsed)
        SortByLastUsed();
    // Runs on every status update: one pass, and a day's group found without a search in the common case of
    // neighbours used the same day.
    QList<THistoryGroup> groups;
    QHash<qint64, qsizetype> groupOfDay;
    qint64 lastDay = 0;
    qsizetype lastGroup = -1;
    // Walks from the end of the list, so later elements come first within their group.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        TQVRDElement* e = it->get();
        if (!e->LastUsed.isValid())
            continue;
        const QDate date = e->LastUsed.date();
        const qint64 day = date.toJulianDay();
        // Only a change of day consults the hash. Walking days 10,10,9,10 does three lookups and
        // yields a group for day 10 with three elements and one for day 9.
        if (lastGroup < 0 || day != lastDay) {
            auto found = groupOfDay.constFind(day);
            if (found == groupOfDay.cend()) {
                found = groupOfDay.insert(day, groups.size());
                groups.append(THistoryGroup{date, {}});
            }
            lastDay = day;
            lastGroup = *found;
        }
        groups[lastGroup].Elements.append(e);
    }
    // Groups arrive in order of first appearance from the end, and this sort puts the most recent
    // day first.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.Day > b.Day; });
    return groups;
}

const QStringList& TQVRDElementList::CollectTags()
{
    // AllTags is rebuilt from scratch on each call, and the returned reference is to it.
    AllTags.clear();
    for (const auto& e : m_items)
        AllTags.append(e->RdpFile().Tags);
    return AllTags;
}

void TQVRDElementList::nameChanged(TQVRDElement* element, const QString& oldName)
{
    // The element is removed under its old key before it is inserted under its new one.
    indexRemove(m_byName, oldName, element);
    indexInsert(m_byName, element->Name(), element);
}

void TQVRDElementList::fileNameChanged(TQVRDElement* element, const QString& oldFileName)
{
    indexRemove(m_byFileName, oldFileName, element);
    indexInsert(m_byFileName, element->RdpFile().FileName, element);
}

void TQVRDElementList::observeFileName(TQVRDElement* element)
{
    element->RdpFile().SetFileNameObserver(
        [this, element](const QString& oldFileName) { fileNameChanged(element, oldFileName); });
}

void TQVRDElementList::recordAdopted(TQVRDElement* element, const QString& oldFileName)
{
    // AdoptRecord cleared the incoming record's observer, so it is set again here.
    observeFileName(element);
    // The file-name table is touched only when the path really changed.
    if (element->RdpFile().FileName != oldFileName)
        fileNameChanged(element, oldFileName);
}

void TQVRDElementList::indexInsert(Index& index, const QString& key, TQVRDElement* element)
{
    // Elements with the same key share one bucket, in insertion order.
    index[key].append(element);
}

void TQVRDElementList::indexRemove(Index& index, const QString& key, TQVRDElement* element)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    // Only one occurrence is removed, and an emptied bucket is erased so firstOf treats that key
    // as missing.
    it->removeOne(element);
    if (it->isEmpty())
        index.erase(it);
}

TQVRDElement* TQVRDElementList::firstOf(const Index& index, const QString& key)
{
    const auto it = index.constFind(key);
    if (it == index.cend())
        return nullptr;
    const QList<TQVRDElement*>& candidates = *it;
    // Buckets follow insertion order rather than list order, so the smallest position picks what a
    // walk through the list would find first.
    return *std::min_element(candidates.begin(), candidates.end(), [](const TQVRDElement* a, const TQVRDElement* b) {
        return a->m_position < b->m_position;
    });
}

void TQVRDElementList::renumberPositions()
{
    // Positions are reset to each element's index after every erase or sort.
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_position = qsizetype(i);
}
