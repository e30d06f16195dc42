#pragma once

#include <QString>
#include <optional>

class GRTag;

// What the item list writes about its tag: the status row at the end of the list, the text of an
// empty list, and the status strip's line while the tag fetches. Texts are looked up in the strings
// table.
namespace GRItemListTexts {

struct StatusRow {
    int style = 0; // a GRiPadLoadMoreTableViewCell::Style
    QString title;
    QString detail;
    bool loading = false;
};

// The status row for the tag's status and the number of listed items; none while the tag runs a
// fetch that leaves the row as it is. No tag reads as an idle empty list.
std::optional<StatusRow> statusRow(const GRTag *tag, qsizetype itemCount);
QString noItemsText(const GRTag *tag);
// The strip's text for a tag status; null hides the strip, and no answer leaves it as it is.
std::optional<QString> statusStripText(int status);

} // namespace GRItemListTexts
