/*
 * Builds the shared picture table once. Each row of a fixed list pairs an image-list index with
 * the base name of an SVG in the Qt resources, and the constructor loads every row into a hash
 * keyed by that index. Lookups go by index alone, so gaps in the numbering cost nothing, and
 * Indexes reports the held keys in ascending order.
 */
#include "mainwindow/widgets/TImageList.h"

#include <QHash>

namespace {
// One row of the table: the index callers use, and the file name without folder or extension.
struct Picture
{
    int index;
    const char* file;
};

// Row order here does not matter, because the hash is keyed by index and Indexes sorts. A repeated
// index would keep the later file, since QHash::insert replaces the earlier value.
constexpr Picture kPictures[] = {
    {TImageList::ServerIdle, "server"},
    {TImageList::Connecting1, "server-connecting-1"},
    {TImageList::Connecting2, "server-connecting-2"},
    {TImageList::ServerSelected, "server-selected"},
    {TImageList::ServerAnswered, "server-answered"},
    {TImageList::FolderClosed, "folder"},
    {TImageList::FolderClosedSelected, "folder-selected"},
    {TImageList::FolderOpen, "folder-open"},
    {TImageList::FolderOpenSelected, "folder-open-selected"},
    {TImageList::SortAscending, "sort-up"},
    {TImageList::SortDescending, "sort-down"},
    {TImageList::MiniView, "mini-view"},
    {TImageList::FavoriteRemove, "favorite-remove"},
    {TImageList::FolderAdd, "folder-add"},
    {TImageList::FolderRename, "folder-rename"},
    {TImageList::FolderDelete, "folder-delete"},
    {TImageList::ServerAdd, "server-add"},
    {TImageList::ServerDelete, "server-delete"},
    {TImageList::FavoriteAdd, "favorite-add"},
    {TImageList::RemoteDesktop, "remote-desktop"},
    {TImageList::Import, "import"},
    {TImageList::Export, "export"},
    {TImageList::KeepAlivePing, "keep-alive-ping"},
    {TImageList::LogWarning, "log-warning"},
    {TImageList::LogInfo, "log-info"},
    {TImageList::LogError, "log-error"},
    {TImageList::LogStart, "log-start"},
    {TImageList::LogStop, "log-stop"},
    {TImageList::MoveUp, "move-up"},
    {TImageList::MoveDown, "move-down"},
    {TImageList::Fullscreen, "fullscreen"},
    {TImageList::ServerDuplicate, "server-duplicate"},
    {TImageList::ServerConnected, "server-connected"},
    {TImageList::WindowShow, "window-show"},
    {TImageList::TabGroups, "tab-groups"},
};
} // namespace

TImageList::TImageList()
{
    for (const Picture& picture : kPictures)
        m_icons.insert(picture.index, QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture.file))));
}

QIcon TImageList::Icon(int index) const
{
    // For a key it does not hold, value returns a default-constructed, null QIcon.
    return m_icons.value(index);
}

QList<int> TImageList::Indexes() const
{
    QList<int> indexes = m_icons.keys();
    // QHash keys come back in no defined order, so sorting gives callers an ascending list: 0, 1,
    // 2, 4, 5 and so on.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}
