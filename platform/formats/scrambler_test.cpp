#include "platform/formats/scrambler.h"

#include "platform/compat/errortrap.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(Scrambler, RoundTripAndStoredForm)
{
    const QString key = ScramblerKey(QString());
    EXPECT_EQ(key, u"kR7vL2"_s);
    EXPECT_EQ(ScramblerKey(u"Other1"_s), u"Other1"_s);

    // Known stored forms: 'A' ^ 'k' = 0x2A, 'B' ^ 'R' = 0x10; the key repeats after six characters.
    EXPECT_EQ(Crypt(u"AB"_s, true, key), u"2A10"_s);
    EXPECT_EQ(Crypt(u"2a10"_s, false, key), u"AB"_s);
    EXPECT_EQ(Crypt(u"AAAAAAA"_s, true, key).right(2), u"2A"_s);
    EXPECT_EQ(CryptUnicode(u"A"_s, true, key), u"002A"_s);

    const QString texts[]
        = { u"p"_s, u"geheim-Paßwort €12 longer than key"_s, QString::fromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc") };
    for (const QString &t : texts) {
        const QString stored = Crypt(t, true, key);
        EXPECT_EQ(stored.size(), 2 * t.size());
        EXPECT_EQ(stored, stored.toUpper());
        EXPECT_EQ(Crypt(stored, false, key), t);
        const QString wide = CryptUnicode(t + QString::fromUtf8("\xe4\xb8\xad"), true, key);
        EXPECT_EQ(wide.size(), 4 * (t.size() + 1));
        EXPECT_EQ(CryptUnicode(wide, false, key), t + QString::fromUtf8("\xe4\xb8\xad"));
    }
    // An odd trailing digit is dropped; an empty text stays empty.
    EXPECT_EQ(Crypt(u"2A1"_s, false, key), u"A"_s);
    EXPECT_EQ(Crypt(QString(), true, key), QString());
}

TEST(Scrambler, BadDigitsReportWithoutThePassword)
{
    QList<ErrorReportRequest> reports;
    ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });
    EXPECT_EQ(Crypt(u"2AZZ"_s, false, u"kR7vL2"_s), QString());
    EXPECT_EQ(CryptUnicode(u"00G0"_s, false, u"kR7vL2"_s), QString());
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].procedure, u"Crypt"_s);
    EXPECT_EQ(reports[0].module, u"modMain"_s);
    EXPECT_TRUE(reports[0].values.isEmpty());
    EXPECT_EQ(reports[1].procedure, u"CryptUnicode"_s);

    EXPECT_EQ(MaskSecret(u"secret"_s), u"********"_s);
    EXPECT_EQ(MaskSecret(u"a much longer secret"_s), u"********"_s);
    EXPECT_EQ(MaskSecret(QString()), QString());
}
