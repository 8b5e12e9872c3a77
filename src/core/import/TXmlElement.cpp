#include "TXmlElement.h"

#include <QXmlStreamReader>

namespace {
/// Deeper documents are refused rather than read by a recursion that could run out of stack.
constexpr int kMaxDepth = 512;

/// Reads the element whose start the reader is at, with everything inside it; false when reading stopped.
bool readElement(QXmlStreamReader& xml, TXmlElement& element, int depth)
{
    element.Name = xml.name().toString();
    element.Line = xml.lineNumber();
    element.Column = xml.columnNumber();
    const QXmlStreamAttributes attributes = xml.attributes();
    element.Attributes.reserve(attributes.size());
    for (const QXmlStreamAttribute& attribute : attributes)
        element.Attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
    if (depth > kMaxDepth) {
        xml.raiseError(QStringLiteral("The elements are nested more than %1 deep.").arg(kMaxDepth));
        return false;
    }
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            element.Children.emplace_back();
            if (!readElement(xml, element.Children.back(), depth + 1))
                return false;
            break;
        case QXmlStreamReader::Characters:
            element.Text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return true;
        default:
            break;
        }
    }
    return false;
}
} // namespace

TExpected<TXmlElement> TXmlElement::Parse(const QByteArray& bytes, const QString& fileName)
{
    QXmlStreamReader xml(bytes);
    TXmlElement root;
    bool haveRoot = false;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (haveRoot) {
            xml.raiseError(QStringLiteral("Extra content at the end of the document."));
            break;
        }
        haveRoot = readElement(xml, root, 0);
    }
    if (!xml.hasError() && !haveRoot)
        xml.raiseError(QStringLiteral("The document holds no element."));
    if (xml.hasError()) {
        return TStatus::Failure(QStringLiteral("The file \"%1\" is not well-formed XML: line %2, column %3: %4")
                                    .arg(fileName)
                                    .arg(xml.lineNumber())
                                    .arg(xml.columnNumber())
                                    .arg(xml.errorString()));
    }
    return root;
}

const TXmlElement* TXmlElement::Child(QStringView name) const
{
    for (const TXmlElement& child : Children) {
        if (child.Name == name)
            return &child;
    }
    return nullptr;
}

QString TXmlElement::ChildText(QStringView name) const
{
    const TXmlElement* child = Child(name);
    return child ? child->Text : QString();
}
