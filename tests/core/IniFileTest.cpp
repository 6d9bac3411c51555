// INI files read and written line by line.

#include "IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

// Returns the raw bytes: without QIODevice::Text no line ending is translated, so the tests
// compare endings and encoding exactly. A file that does not open gives an empty array.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void escrever(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    // WriteOnly truncates, so the old content is replaced. The destructor of f closes the file,
    // which puts the bytes on disk before any IniFile reads them.
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A new IniFile for each call, so the answer cannot come from what an earlier object held in
// memory.
QString lerini(const QString &arquivo, const QString &secao, const QString &chave)
{
    return IniFile(arquivo).readString(secao, chave);
}

bool gravarini(const QString &arquivo, const QString &secao, const QString &chave, const QString &valor)
{
    return IniFile(arquivo).writeString(secao, chave, valor);
}

class Ini : public testing::Test {
protected:
    QTemporaryDir pasta;
    // Built from pasta, so it must stay declared after it. This is only a path: no file exists
    // until a test writes one.
    QString arquivo = pasta.filePath(QStringLiteral("batepapo.ini"));
};

TEST_F(Ini, AMissingFileSectionOrKeyReadsEmpty)
{
    EXPECT_EQ(lerini(arquivo, "config", "apelido"), QString());
    // The key sits only in [outra], so a search that ignored section limits would wrongly return
    // x.
    escrever(arquivo, "[outra]\napelido=x\n[config]\nip=1.2.3.4\n");
    EXPECT_EQ(lerini(arquivo, "config", "apelido"), QString());
    EXPECT_EQ(lerini(arquivo, "config", "ip"), QStringLiteral("1.2.3.4"));
}

TEST_F(Ini, NamesAreComparedWithoutRegardToCase)
{
    // Spaces around the name and value, the CRLF and the double quotes must all be gone from what
    // is read.
    escrever(arquivo, "[Config]\r\nApelido = Zé \r\nIP=\"10.0.0.7\"\r\n");
    EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("Zé"));
    EXPECT_EQ(lerini(arquivo, "CONFIG", "ip"), QStringLiteral("10.0.0.7"));
}

TEST_F(Ini, AFileFromWindowsInTheAnsiCodePageReads)
{
    // 0xE3 followed by a plain letter is not valid UTF-8, so this text reads correctly only if the
    // bytes are taken as one character each.
    escrever(arquivo, "[config]\r\napelido=Jo\xE3o da Concei\xE7\xE3o\r\n");
    EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("João da Conceição"));
}

TEST_F(Ini, WritingKeepsTheOtherLines)
{
    // The header is in capitals and the writes below say config: they must reuse [CONFIG]. ip
    // changes in its place, while the new apelido goes after the last key and before the blank
    // line.
    escrever(arquivo, "; comentário\n[geral]\nx=1\n\n[CONFIG]\nip=1.1.1.1\n\n[fim]\ny=2\n");
    ASSERT_TRUE(gravarini(arquivo, "config", "apelido", "Ana, a chefe"));
    ASSERT_TRUE(gravarini(arquivo, "config", "ip", "192.168.0.10"));
    EXPECT_EQ(conteudo(arquivo),
              QByteArray("; comentário\n[geral]\nx=1\n\n[CONFIG]\nip=192.168.0.10\napelido=Ana, a chefe\n\n"
                         "[fim]\ny=2\n"));
    EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("Ana, a chefe"));
    EXPECT_EQ(lerini(arquivo, "geral", "x"), QStringLiteral("1"));
}

TEST_F(Ini, WritingCreatesTheFile)
{
    ASSERT_TRUE(gravarini(arquivo, "config", "apelido", "Açúcar"));
    EXPECT_EQ(conteudo(arquivo), QByteArray("[config]\napelido=Açúcar\n"));
    // The parent folders do not exist; the write reports false and does not pass as done.
    EXPECT_FALSE(gravarini(pasta.filePath("nao/existe/batepapo.ini"), "config", "ip", "x"));
}

TEST_F(Ini, ErasingASectionKeepsTheOtherLines)
{
    // The comment inside [Config] goes with the section, but the blank line above the header
    // belongs to [geral] and stays.
    escrever(arquivo, "; topo\n[geral]\nx=1\n\n[Config]\n; dela\nip=1.1.1.1\n[fim]\ny=2\n");
    IniFile ini(arquivo);
    EXPECT_TRUE(ini.hasSection("CONFIG"));
    EXPECT_EQ(ini.sectionKeys("config"), QStringList{"ip"});
    ini.eraseSection("config");
    EXPECT_FALSE(ini.hasSection("config"));
    // Read while ini is still alive, so the erasure reaches the disk without a separate save.
    EXPECT_EQ(conteudo(arquivo), QByteArray("; topo\n[geral]\nx=1\n\n[fim]\ny=2\n"));
}

TEST_F(Ini, IntegersAndFlagsReadAndWrite)
{
    IniFile ini(arquivo);
    ASSERT_TRUE(ini.writeInteger("geral", "limite", 500));
    EXPECT_EQ(ini.readInteger("geral", "limite"), 500);
    EXPECT_EQ(IniFile(arquivo).readInteger("geral", "limite"), 500);
    EXPECT_EQ(ini.readInteger("geral", "falta", 7), 7);
    escrever(arquivo, "[geral]\nlimite='42'\nligado=1\ndesligado=false\n");
    // A new object reads the file just rewritten behind the back of ini.
    const IniFile outro(arquivo);
    EXPECT_EQ(outro.readInteger("geral", "limite"), 42);
    EXPECT_TRUE(outro.readBool("geral", "ligado"));
    // The default is the opposite of the stored value, so a false here can only come from the
    // file.
    EXPECT_FALSE(outro.readBool("geral", "desligado", true));
    EXPECT_TRUE(outro.readBool("geral", "falta", true));
    EXPECT_FALSE(IniFile(pasta.filePath("nao/existe/x.ini")).writeInteger("geral", "limite", 1));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Also initialises GoogleTest, and takes the flags it knows out of argv.
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
