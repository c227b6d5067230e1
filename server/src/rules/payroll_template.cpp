/*
 * Merges a column change from a request body onto the column the template already holds, and trims
 * a typed caption, turning blank into no caption.
 */
#include "rules/payroll_template.h"

namespace demo {

TemplateColumn changedColumn(const ColumnChange& sent, const std::optional<TemplateColumn>& previous) {
    // A column new to the template starts from the defaults: shown, with no caption of its own.
    const TemplateColumn was = previous.value_or(TemplateColumn{});
    return {sent.visible.value_or(was.visible), sent.overrideSent ? sent.titleOverride : was.titleOverride};
}

tarvel::Result<std::optional<QString>> typedCaption(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.size() > kMaxCaption) {
        return tarvel::fail(QStringLiteral("Заголовок колонки — не длиннее 120 знаков"));
    }
    if (text.isEmpty()) {
        return std::optional<QString>();
    }
    return std::optional<QString>(text);
}

} // namespace demo
