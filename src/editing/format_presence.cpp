/*
 * Caches test_'s answer over a document's format list and runs it again only when the list differs
 * from the copy last seen.
 */
#include "editing/format_presence.h"

#include <QTextDocument>

#include <algorithm>

namespace velto::editing {

bool FormatPresence::in(const QTextDocument &document) {
    const QList<QTextFormat> formats = document.allFormats();
    if (formats != seen_) {
        found_ = std::any_of(formats.cbegin(), formats.cend(), test_);
        seen_ = formats;
    }
    return found_;
}

}  // namespace velto::editing
