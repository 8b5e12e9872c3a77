#pragma once

#include "support/TResult.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

/// One element of an XML document read whole: its name, attributes, own text and child elements in
/// document order, and where it starts. Import documents are read whole first, so that one that is not
/// well-formed gives no connections at all, and the readers can look up elements in any order.
class TXmlElement
{
public:
    /// The document element; fails with the parser's reason, line and column when the bytes are not
    /// well-formed XML. `fileName` only names the file in the message.
    static TExpected<TXmlElement> Parse(const QByteArray& bytes, const QString& fileName);

    /// The first child element called `name`; none when there is none.
    const TXmlElement* Child(QStringView name) const;
    /// The text of the first child element called `name`; empty when there is none.
    QString ChildText(QStringView name) const;
    /// The attribute's value; empty when the element has none of that name.
    QString Attribute(const QString& name) const { return Attributes.value(name); }
    bool HasAttribute(const QString& name) const { return Attributes.contains(name); }

    QString Name;
    QHash<QString, QString> Attributes;
    /// The character data directly inside the element (not inside its children), joined.
    QString Text;
    std::vector<TXmlElement> Children;
    qint64 Line = 0;
    qint64 Column = 0;
};
