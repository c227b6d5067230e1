/*
 * Tests safeFileName and the file commands. dialog|save admits the path the person picked, and
 * fs|write_file writes base64 contents only to an admitted path. The save dialog is replaced by a
 * callback that records the request and returns a preset answer.
 */
#include "file_commands.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tarvel::CommandResult;

CommandResult run(const tarvel::CommandTable& table, const QString& name, const QJsonObject& args) {
    CommandResult out = tarvel::fail(QStringLiteral("no answer"));
    table.dispatch(name, args, [&out](CommandResult r) { out = std::move(r); });
    return out;
}

TEST(SafeFileName, KeepsOnlyTheLastElement) {
    const std::pair<const char*, const char*> cases[] = {
        {"Укомплектованность.xlsx", "Укомплектованность.xlsx"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"/tmp/отчёт.xlsx", "отчёт.xlsx"},
        {"..", ""},
        {"a/..", ""},
        {"bad\x01name\n.xlsx", "badname.xlsx"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(tarvel::safeFileName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
}

TEST(FileCommands, WritesOnlyWhereThePersonPicked) {
    QTemporaryDir dir;
    const QString picked = dir.filePath(QStringLiteral("Сводка.xlsx"));
    // The fake dialog captures answer by reference, so changing it later changes what the dialog
    // returns.
    std::optional<QString> answer = picked;
    tarvel::SaveRequest seen;
    tarvel::FileScope scope;
    tarvel::CommandTable table;
    tarvel::registerFileCommands(table, scope, [&](const tarvel::SaveRequest& r) {
        seen = r;
        return answer;
    });
    // contents carries the bytes to write as base64.
    const QJsonObject write{{"path", picked},
                            {"contents", QString::fromLatin1(QByteArray("PK\x03\x04").toBase64())}};

    // Nothing picked yet: refused, nothing written.
    auto r = run(table, QStringLiteral("fs|write_file"), write);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(QFile::exists(picked));

    // The proposed name handed to the dialog is cut to its last element, and the first filter's
    // name and extensions are passed on.
    r = run(
        table, QStringLiteral("dialog|save"),
        {{"defaultPath", "../x/Сводка.xlsx"},
         {"filters", QJsonArray{QJsonObject{{"name", "Книга Excel"}, {"extensions", QJsonArray{"xlsx"}}}}}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().toString(), picked);
    EXPECT_EQ(seen.proposedName, QStringLiteral("Сводка.xlsx"));
    EXPECT_EQ(seen.filterName, QStringLiteral("Книга Excel"));
    EXPECT_EQ(seen.extensions, QStringList{QStringLiteral("xlsx")});

    r = run(table, QStringLiteral("fs|write_file"), write);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    QFile f(picked);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("PK\x03\x04"));

    // The same file spelled differently is the same file; a neighbour is not.
    EXPECT_TRUE(run(table, QStringLiteral("fs|write_file"),
                    {{"path", dir.path() + "/sub/../Сводка.xlsx"}, {"contents", "AA=="}})
                    .ok());
    // A sibling in the same folder is still refused, because admission is per file, not per
    // folder.
    const QString neighbour = dir.filePath(QStringLiteral("other.xlsx"));
    EXPECT_FALSE(
        run(table, QStringLiteral("fs|write_file"), {{"path", neighbour}, {"contents", "AA=="}}).ok());
    EXPECT_FALSE(QFile::exists(neighbour));
    // Invalid base64 is refused even for an admitted path.
    EXPECT_FALSE(
        run(table, QStringLiteral("fs|write_file"), {{"path", picked}, {"contents", "не base64"}}).ok());

    // A cancelled dialog answers null and admits nothing.
    answer = std::nullopt;
    // A null value with ok means the person cancelled, which counts as success.
    r = run(table, QStringLiteral("dialog|save"), {});
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.value().isNull());
}

} // namespace
