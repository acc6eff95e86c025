/*
 * Checks that the English language file has a text for each text id found in the program's
 * sources. The sources are scanned as plain text with regular expressions, and the ids found are
 * looked up in the table parsed from lang/lang_eng.txt below the same source folder. An id that is
 * not written as a literal number in the code is not seen.
 */
#include "app/base/language.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

const QString kSourceDir = QString::fromUtf8(VELMOR_SOURCE_DIR);

// Folders whose code is not the program's: tests, benchmarks, build trees.
bool skippedFolder(const QString &relative)
{
    // Only the first path component counts: build-x/a.cpp is skipped, app/build/a.cpp is not.
    const QString top = relative.section(u'/', 0, 0);
    return top == u"tests"_s || top == u"bench"_s || top.startsWith(u"build"_s) || top.startsWith(u'.');
}

// Text id -> first place that uses it, for every TL call with a literal id
// and every control Tag literal: a quoted caption id, "T" and tooltip id,
// either side a dash for none.
std::map<qint32, QString> textIdsInCode()
{
    // The comma after the number is required. As \s also matches line breaks and the file is
    // searched as a whole, a call split over lines is found too.
    static const QRegularExpression call(uR"(\bTL(?:List)?\s*\(\s*(\d+)\s*,)"_s);
    static const QRegularExpression tag(uR"re("(-|\d+)T(-|\d+)")re"_s);
    std::map<qint32, QString> ids;
    QDirIterator it(kSourceDir, { u"*.cpp"_s, u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kSourceDir.size() + 1);
        if (skippedFolder(relative) || relative.endsWith(u"_test.cpp"_s))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : call.globalMatch(text)) {
            const qint32 id = m.captured(1).toInt();
            // Zero is not looked up. emplace() keeps the entry already there, so a later use does
            // not replace the first place.
            if (id > 0)
                ids.emplace(id, relative);
        }
        for (const QRegularExpressionMatch &m : tag.globalMatch(text)) {
            for (int side : { 1, 2 }) {
                // A dash converts to 0 and is dropped by the check below: "12T-" yields only id
                // 12.
                const qint32 id = m.captured(side).toInt();
                if (id > 0)
                    ids.emplace(id, relative + u" (Tag)"_s);
            }
        }
    }
    return ids;
}

} // namespace

TEST(EnglishLanguageFile, HasATextForEveryTextIdTheCodeUses)
{
    QFile file(kSourceDir + u"/lang/lang_eng.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "lang/lang_eng.txt is missing";
    const QByteArray bytes = file.readAll();
    TextTable table;
    QString translator;
    QList<qint32> bad;
    ParseLanguageText(DecodeLanguageFileBytes(bytes), table, translator, &bad);
    EXPECT_TRUE(bad.isEmpty()) << "lines that are no entry: " << bad.size() << ", first " << bad.value(0);
    // Compares counts: three line feeds of which two follow a carriage return give 3 against 2 and
    // fail.
    EXPECT_FALSE(bytes.contains("\n") && bytes.count("\n") != bytes.count("\r\n"))
        << "every line ends with CR LF";

    const auto ids = textIdsInCode();
    // An empty scan would otherwise let the test pass without checking an id.
    ASSERT_FALSE(ids.empty()) << "no TL call found below " << kSourceDir.toStdString();
    QStringList missing;
    for (const auto &[id, where] : ids) {
        // Table keys are the id with a T in front, so 12 is looked up as T12. An entry with an
        // empty text counts as missing.
        const QString key = u"T"_s + QString::number(id);
        if (table.ExistKey(key) == 0 || table.Item(key).isEmpty())
            missing.append(QString::number(id) + u" ("_s + where + u")"_s);
    }
    EXPECT_TRUE(missing.isEmpty()) << "text ids without an English text in lang/lang_eng.txt: "
                                   << missing.join(u", "_s).toStdString();
}
