#pragma once
// What a pay-sheet template keeps of each of its columns when a person sets the list again.
#include "result.h"

#include <QString>

#include <optional>

namespace demo {

// A column as a template keeps it: shown or not, and the customer's printed caption (none: the
// catalogue's word).
struct TemplateColumn {
    bool visible = true;
    std::optional<QString> titleOverride;
};

// What a body says of one column; a field it leaves out is not sent.
struct ColumnChange {
    std::optional<bool> visible;
    bool overrideSent = false;
    std::optional<QString> titleOverride; // sent as null or as an empty caption: the catalogue's word
};

// A field the body leaves out keeps what the column had, so that reordering the list changes nothing else;
// a column new to the template is shown under the catalogue's caption.
TemplateColumn changedColumn(const ColumnChange& sent, const std::optional<TemplateColumn>& previous);

// The longest printed caption.
inline constexpr qsizetype kMaxCaption = 120;

// A caption typed for a column, trimmed. Empty means the catalogue's caption again, never an empty printed
// caption; a longer one than kMaxCaption is refused.
tarvel::Result<std::optional<QString>> typedCaption(const QString& typed);

} // namespace demo
