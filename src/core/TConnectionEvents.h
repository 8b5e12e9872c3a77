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
    /// The element's record or name changed (saved to its file).
    void elementChanged(TQVRDElement* element);
    /// The element's session state may have changed (connected, connecting, connect time); its file did not.
    void stateChanged(TQVRDElement* element);
    /// The tree was built anew from the disk; elements may have been added.
    void elementsRebuilt();
    /// The list is about to be freed (shutdown): nothing may point at its elements afterwards.
    void listReleased();
};
