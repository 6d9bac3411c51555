// Single-byte Windows-1252 text.

#include "Ansi.h"

#include <gmock/gmock.h>

namespace {

TEST(Ansi, PortugueseLettersAreOneByteEach)
{
    EXPECT_EQ(paraansi(u"ç"), QByteArray("\xE7"));
    EXPECT_EQ(paraansi(u"ã"), QByteArray("\xE3"));
    EXPECT_EQ(paraansi(u"é"), QByteArray("\xE9"));
    EXPECT_EQ(paraansi(u"AÇÃO é ótimo"), QByteArray("A\xC7\xC3O \xE9 \xF3timo"));
    EXPECT_EQ(deansi("A\xC7\xC3O \xE9 \xF3timo"), QStringLiteral("AÇÃO é ótimo"));
}

TEST(Ansi, TheBlock80To9FIsWindowsNotLatin1)
{
    EXPECT_EQ(paraansi(u"€"), QByteArray("\x80"));
    EXPECT_EQ(paraansi(u"“aspas” – …"), QByteArray("\x93" "aspas\x94 \x96 \x85"));
    EXPECT_EQ(paraansi(u"ŠšŽžŒœŸƒ™"), QByteArray("\x8A\x9A\x8E\x9E\x8C\x9C\x9F\x83\x99"));
    EXPECT_EQ(deansi("\x80\x9F\x91\x92"), QStringLiteral("€Ÿ‘’"));
    // Latin-1's control characters of that block are not in the code page ...
    EXPECT_EQ(paraansi(u"\u0080\u0085\u009F"), QByteArray("???"));
    // ... except the five bytes Windows leaves undefined, which map to themselves.
    EXPECT_EQ(deansi("\x81\x8D\x8F\x90\x9D"), QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D"));
}

TEST(Ansi, OutsideTheCodePageBecomesAQuestionMark)
{
    EXPECT_EQ(paraansi(u"Ā"), QByteArray("?"));
    EXPECT_EQ(paraansi(u"a☃b"), QByteArray("a?b"));
    EXPECT_EQ(paraansi(u"oi 😀!"), QByteArray("oi ?!")); // one character, one "?"
    EXPECT_EQ(paraansi(QString(QChar(0xD800))), QByteArray("?")); // lone surrogate
}

TEST(Ansi, EveryByteComesBackUnchanged)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    const QString texto = deansi(todos);
    EXPECT_EQ(texto.size(), 256);
    EXPECT_EQ(paraansi(texto), todos);
    EXPECT_EQ(deansi(paraansi(texto)), texto);
}

TEST(Ansi, CarriageReturnsAndLineFeedsPassAsTheyAre)
{
    EXPECT_EQ(paraansi(u"a\r\nb"), QByteArray("a\r\nb"));
    EXPECT_EQ(deansi("a\r\nb"), QStringLiteral("a\r\nb"));
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
