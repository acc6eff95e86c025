#include "platform/scrambler.h"

#include "platform/compat/errortrap.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(Scrambler, RoundTripAndStoredForm)
{
    const QString key = ScramblerKey(QString());
    EXPECT_EQ(key, QStringLiteral("kR7vL2"));
    EXPECT_EQ(ScramblerKey(QStringLiteral("Other1")), QStringLiteral("Other1"));

    // Known stored forms: 'A' ^ 'k' = 0x2A, 'B' ^ 'R' = 0x10; the key repeats after six characters.
    EXPECT_EQ(Crypt(QStringLiteral("AB"), true, key), QStringLiteral("2A10"));
    EXPECT_EQ(Crypt(QStringLiteral("2a10"), false, key), QStringLiteral("AB"));
    EXPECT_EQ(Crypt(QStringLiteral("AAAAAAA"), true, key).right(2), QStringLiteral("2A"));
    EXPECT_EQ(CryptUnicode(QStringLiteral("A"), true, key), QStringLiteral("002A"));

    const QString texts[] = { QStringLiteral("p"), QStringLiteral("geheim-Paßwort €12 longer than key"),
        QString::fromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc") };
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
    EXPECT_EQ(Crypt(QStringLiteral("2A1"), false, key), QStringLiteral("A"));
    EXPECT_EQ(Crypt(QString(), true, key), QString());
}

TEST(Scrambler, BadDigitsReportWithoutThePassword)
{
    QList<ErrorReportRequest> reports;
    ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports.append(r); });
    EXPECT_EQ(Crypt(QStringLiteral("2AZZ"), false, QStringLiteral("kR7vL2")), QString());
    EXPECT_EQ(CryptUnicode(QStringLiteral("00G0"), false, QStringLiteral("kR7vL2")), QString());
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].procedure, QStringLiteral("Crypt"));
    EXPECT_EQ(reports[0].module, QStringLiteral("modMain"));
    EXPECT_TRUE(reports[0].values.isEmpty());
    EXPECT_EQ(reports[1].procedure, QStringLiteral("CryptUnicode"));

    EXPECT_EQ(MaskSecret(QStringLiteral("secret")), QStringLiteral("********"));
    EXPECT_EQ(MaskSecret(QStringLiteral("a much longer secret")), QStringLiteral("********"));
    EXPECT_EQ(MaskSecret(QString()), QString());
}
