/*
 * Turns a drag of a tree node onto a folder into a planned move: Plan derives the confirmation
 * text and the disk paths from the tree, and Execute moves the source into the target folder on
 * disk.
 */
#include "TTreeMove.h"

#include "TQVRDElementList.h"
#include "TServerTreeModel.h"
#include "support/TFileMove.h"
#include "support/TPath.h"

bool TTreeMove::AcceptsDrop(const QModelIndex& target)
{
    return target.isValid() && !TServerTreeModel::IsServerNode(target);
}

std::optional<TTreeMove> TTreeMove::Plan(const TServerTreeModel& tree, const TQVRDElementList& list,
                                         const QModelIndex& dragged, const QModelIndex& target,
                                         const QString& rootFolder)
{
    if (!dragged.isValid() || !AcceptsDrop(target))
        return std::nullopt;
    // Stripping the delimiter keeps the join with GetNodePath, which starts with "/", to a single
    // separator: a root "C:/Conn/" and the folder Web in Prod give "C:/Conn/Prod/Web".
    const QString root = TPath::withoutTrailingDelimiter(rootFolder);
    TTreeMove move;
    if (TServerTreeModel::IsServerNode(dragged)) {
        // A server node's path ends with its caption, not its file name, so the source comes from
        // the element's connection file instead.
        const TQVRDElement* element = list.FindByNumber(dragged.data(TTreeModel::NodeDataRole).toInt());
        if (!element)
            return std::nullopt;
        move.Source = element->RdpFile().FileName;
    } else {
        move.Source = root + tree.GetNodePath(dragged);
    }
    move.TargetFolder = root + tree.GetNodePath(target);
    move.Question = QStringLiteral("Do you realy want to move \"%1\" to \"%2\"?")
                        .arg(tree.GetNodePath(dragged), tree.GetNodePath(target));
    return move;
}

TStatus TTreeMove::Execute() const
{
    // The reason follows the message, so the user learns what stopped the move and which file it was.
    if (TStatus moved = TFileMove::MoveInto(Source, TargetFolder); !moved)
        return TStatus::Failure(QStringLiteral("Error moving file!\n\n") + moved.error());
    return {};
}
