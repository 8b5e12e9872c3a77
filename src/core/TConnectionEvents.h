#pragma once

#include <QObject>

class TQVRDElement;

/// What happens to the connections, for the views that show them: a handler that changes a connection says
/// so here and does not need to know which views follow.
class TConnectionEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    /// The element's record, name or state changed.
    void elementChanged(TQVRDElement* element);
    /// The tree was built anew from the disk; elements may have been added.
    void elementsRebuilt();
    /// The list is about to be freed (shutdown): nothing may point at its elements afterwards.
    void listReleased();
};
