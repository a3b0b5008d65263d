#pragma once

#include "store/SectionTable.h"

#include <stdexcept>
#include <vector>

struct GumboInternalNode;

namespace veritam {

class ParsedPage;

/// The page cannot be read as the portal's layout promises: a label or heading so near
/// the end that the element holding its value does not exist.
class AnalysisError : public std::runtime_error {
public:
    explicit AnalysisError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

/// Cuts the watched sections out of a page parsed into a separate document: each from its
/// label cell or heading, the last match in document order winning, a section not found
/// empty; the proceedings from the paragraphs that name them. `earlierForms`, when given,
/// gets the sections read as names in the form earlier versions read them (with the
/// table's header and an empty section's text), so that values they stored are known.
/// Throws AnalysisError.
TParseKatastr ExtractSections(const ParsedPage& page, TParseKatastr* earlierForms = nullptr);
/// The same on a page's markup.
TParseKatastr ExtractSections(const QString& markup);

/// Names (one to a line, sorted) in the form earlier versions read them off a real portal's
/// table: with its header cell among them.
QString earlierNamesForm(const QString& names);

/// An object a list names, as the title deed's page lists them.
struct ListedObject {
    QString designation; ///< the text of its link ("st. 2/1"), else of its cell
    QString address;     ///< the link's address; empty without one
};
/// The objects of a table, one per data row from its first cell; headers of either form
/// and a row of an empty list's text name none.
std::vector<ListedObject> objectsIn(const GumboInternalNode* table);

/// The numbers of the proceedings a text names ("V-1234/2026-101"), sorted, each once.
QStringList proceedingNumbers(const QString& text);

} // namespace veritam
