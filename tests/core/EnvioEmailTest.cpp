// The document e-mail against an SMTP server on loopback: plain, STARTTLS and TLS from the
// start, copies in the envelope only, attachments, the documents by tipo, the default text,
// and the failures (no password on a plain connection, an untrusted certificate, a refused
// recipient) reported with the server's words.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QProcess>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

#include "AmbienteLogin.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "MessageRecorder.h"
#include "Pdf.h"
#include "Segredo.h"
#include "SmtpSink.h"
#include "ui/Report.h"

namespace {

// ---------------------------------------------------------------- reading a message

// A header's value, folded lines joined.
QString cabecalho(const QByteArray &dados, const QByteArray &nome)
{
    const QByteArray cab = dados.left(dados.indexOf("\r\n\r\n"));
    const auto m = QRegularExpression(QStringLiteral("(?:^|\\r\\n)%1:[ \\t]*((?:[^\\r\\n]|\\r\\n[ \\t])*)")
                                          .arg(QString::fromLatin1(nome)),
                                      QRegularExpression::CaseInsensitiveOption)
                       .match(QString::fromUtf8(cab));
    return m.hasMatch() ? m.captured(1).replace(QRegularExpression("\\r\\n[ \\t]"), " ") : QString();
}

// "=?UTF-8?B?...?=" words decoded.
QString decodificar(const QString &valor)
{
    QString r = valor;
    r.replace(QRegularExpression("\\?=\\s+=\\?"), "?==?");
    const QRegularExpression palavra("=\\?UTF-8\\?B\\?([^?]*)\\?=", QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype pos = 0;
    for (auto it = palavra.globalMatch(r); it.hasNext();) {
        const auto m = it.next();
        out += r.mid(pos, m.capturedStart() - pos);
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        pos = m.capturedEnd();
    }
    return out + r.mid(pos);
}

QByteArray quotedPrintable(const QByteArray &q)
{
    QByteArray t = q;
    t.replace("=\r\n", "");
    QByteArray out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '=' && i + 2 < t.size()) {
            out += char(t.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += t[i];
        }
    }
    return out;
}

struct Parte {
    QByteArray dados; // headers and body
    QString tipo() const { return cabecalho(dados, "Content-Type"); }
    QString arquivo() const
    {
        const auto m = QRegularExpression("filename=\"([^\"]*)\"").match(cabecalho(dados, "Content-Disposition"));
        return m.captured(1);
    }
    QByteArray corpo() const
    {
        const QByteArray c = dados.mid(dados.indexOf("\r\n\r\n") + 4);
        const QString codificacao = cabecalho(dados, "Content-Transfer-Encoding").toLower();
        if (codificacao == "base64")
            return QByteArray::fromBase64(c);
        if (codificacao == "quoted-printable")
            return quotedPrintable(c);
        return c;
    }
};

// The parts of a multipart message, in their order.
QList<Parte> partes(const QByteArray &mensagem)
{
    const auto m = QRegularExpression("boundary=\"?([^\";]+)\"?").match(cabecalho(mensagem, "Content-Type"));
    if (!m.hasMatch())
        return {};
    const QByteArray limite = "--" + m.captured(1).toLatin1();
    QList<Parte> r;
    const QList<QByteArray> blocos = mensagem.split('\n');
    QByteArray atual;
    bool dentro = false;
    for (QByteArray l : blocos) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (l.startsWith(limite)) {
            if (dentro) {
                atual.chop(2);
                r << Parte{atual};
            }
            atual.clear();
            dentro = !l.endsWith("--");
            continue;
        }
        if (dentro)
            atual += l + "\r\n";
    }
    return r;
}

// ---------------------------------------------------------------- fixture

class Email : public testing::Test {
protected:
    void SetUp() override
    {
        registrardocumentoemail("venda", nullptr);
        ambiente.ini().writeString("geral", segredo::CHAVE_INI, segredo::novachave());
    }
    void TearDown() override
    {
        form.reset();
        registrardocumentoemail("venda", nullptr);
    }

    // An EMAIL row for the sink; answers its IDEMAIL.
    int conta(const SmtpSink &sink, const char *ssl, const char *tls, const char *autentica,
              const QString &usuario = "loja", const QString &senha = "s3nh@")
    {
        const int id = ++m_contas;
        db::Query::exec(DM->Transaction,
                        "insert into EMAIL (IDEMAIL, IDENTIFICA, HOST, PORTA, USUARIO, SENHA, EMAIL, NOMEREMETENTE, "
                        "USASSL, USATSL, AUTENTICA, MENSAGEMPADRAO) values (:id, :ident, '127.0.0.1', :porta, "
                        ":usuario, :senha, 'loja@exemplo.com.br', :nome, :ssl, :tls, :aut, :msg)",
                        {{"id", id}, {"ident", QStringLiteral("Conta %1").arg(id)}, {"porta", QString::number(sink.porta())},
                         {"usuario", usuario}, {"senha", segredo::cifrar(senha)}, {"nome", QString::fromUtf8("Loja Ação")},
                         {"ssl", ssl}, {"tls", tls}, {"aut", autentica},
                         {"msg", QString::fromUtf8("Prezado cliente,\nsegue o documento.")}});
        // the sink's certificate is signed by no authority the system knows: this workstation
        // trusts it for the account
        gravarcertificadoemail(id, SmtpSink::certificado());
        return id;
    }

    void abrir(const QString &tipo = QString())
    {
        form = std::make_unique<TEnvioEmailForm>();
        form->tipo = tipo;
        form->show();
    }

    // Chooses the account and leaves the box.
    void escolher(int id)
    {
        auto *c = form->DBLookupComboBox1;
        c->setCurrentIndex(c->findData(id));
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(c, &saida);
    }

    QString enviar()
    {
        form->sBitBtn1->click();
        EXPECT_TRUE(form->sBitBtn1->isEnabled());
        return form->StatusPanel->text();
    }

    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString a = m_pasta.filePath(nome);
        QFile f(a);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return a;
    }

    AmbienteLogin ambiente;
    MessageRecorder mensagens;
    std::unique_ptr<TEnvioEmailForm> form;
    QTemporaryDir m_pasta;
    int m_contas = 0;
};

TEST_F(Email, ContaPorModoDeSeguranca)
{
    SmtpSink sink;
    const struct {
        const char *ssl, *tls, *autentica, *porta, *usuario;
        bool componente;
        smtp::Security seguranca;
        int portaUsada;
        bool login;
        const char *erro; // refused: a piece of the message
    } casos[] = {
        {"S", "S", "S", "25", "loja", false, smtp::Security::ImplicitTls, 465, true, nullptr},
        {"S", "S", "N", "587", "loja", false, smtp::Security::ImplicitTls, 587, false, nullptr},
        {"S", "N", "S", "587", "loja", false, smtp::Security::StartTls, 587, true, nullptr},
        {"N", "N", "S", "25", "loja", false, smtp::Security::StartTls, 25, true, nullptr},
        {"N", "N", "N", "25", "loja", false, smtp::Security::None, 25, false, nullptr},
        {"N", "S", "N", "25", "loja", false, smtp::Security::None, 0, false, "TLS sem SSL"},
        {"N", "N", "N", "vinte", "loja", false, smtp::Security::None, 0, false, "\"vinte\""},
        {"S", "N", "N", "465", "loja", true, smtp::Security::ImplicitTls, 465, true, nullptr},
        {"N", "S", "N", "587", "loja", true, smtp::Security::StartTls, 587, true, nullptr},
        {"N", "N", "S", "25", "", true, smtp::Security::None, 25, false, nullptr},
    };
    db::Query q(DM->Database, DM->Transaction);
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.ssl) + c.tls + c.autentica + " " + c.porta + (c.componente ? " componente" : ""));
        const int id = conta(sink, c.ssl, c.tls, c.autentica, c.usuario);
        db::Query::exec(DM->Transaction, "update EMAIL set PORTA = :p where IDEMAIL = :id", {{"p", c.porta}, {"id", id}});
        q.close();
        q.setSQL("select * from EMAIL where IDEMAIL = :id");
        q.setParam("id", id);
        q.open();
        try {
            const smtp::Account a = contaemail(q, c.componente);
            ASSERT_EQ(c.erro, nullptr);
            EXPECT_EQ(a.security, c.seguranca);
            EXPECT_EQ(a.port, c.portaUsada);
            EXPECT_EQ(a.login, c.login);
            EXPECT_EQ(a.host, "127.0.0.1");
            EXPECT_EQ(a.password, c.login ? "s3nh@" : "");
        } catch (const smtp::Error &e) {
            ASSERT_NE(c.erro, nullptr) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.erro))) << e.message().toStdString();
        }
    }

    // a password kept as typed, or under another key, is not sent: it must be typed again
    const int id = conta(sink, "S", "N", "S");
    db::Query::exec(DM->Transaction, "update EMAIL set SENHA = 's3nh@' where IDEMAIL = :id", {{"id", id}});
    q.close();
    q.setParam("id", id);
    q.open();
    try {
        contaemail(q, false);
        ADD_FAILURE() << "no error";
    } catch (const smtp::Error &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("digite-a novamente"))) << e.message().toStdString();
    }
}

TEST_F(Email, CopiasSoNoEnvelopeAnexosETextoEnviadosDuasVezes)
{
    SmtpSink sink;
    const int id = conta(sink, "N", "N", "N");
    abrir();
    escolher(id);
    form->sEdit2->setText("Cliente@Exemplo.com.br, outro@exemplo.com.br");
    EXPECT_EQ(form->sEdit2->text(), "cliente@exemplo.com.br, outro@exemplo.com.br");
    form->sEdit1->setText(QString::fromUtf8("Orçamento nº 12"));
    form->sMemo1->setPlainText(QString::fromUtf8("Olá,\n.linha com ponto\nsegue a nota."));
    mensagens.answerText("gerente@exemplo.com.br");
    form->sSpeedButton1->click();
    mensagens.answerText("socio@exemplo.com.br");
    form->sSpeedButton1->click();
    mensagens.answerText("", true); // an empty answer adds nothing
    form->sSpeedButton1->click();
    mensagens.answerText(arquivo("nota.txt", "conteúdo da nota"));
    form->sSpeedButton3->click();
    ASSERT_EQ(form->sListBox1->count(), 2);
    ASSERT_EQ(form->sListBox2->count(), 1);
    mensagens.shown.clear();

    EXPECT_EQ(enviar(), QString::fromUtf8("Concluído!"));
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join("|").toStdString();
    ASSERT_EQ(sink.mensagens.size(), 1);
    const SmtpSink::Mensagem &m = sink.mensagens[0];
    EXPECT_EQ(m.de, "loja@exemplo.com.br");
    EXPECT_EQ(m.para, (QStringList{"cliente@exemplo.com.br", "outro@exemplo.com.br", "gerente@exemplo.com.br",
                                   "socio@exemplo.com.br"}));
    EXPECT_FALSE(m.dados.contains("gerente@")) << "blind copies stay out of the message";
    EXPECT_FALSE(m.dados.contains("socio@"));
    EXPECT_FALSE(m.dados.contains("Bcc"));
    EXPECT_EQ(cabecalho(m.dados, "To"), "cliente@exemplo.com.br, outro@exemplo.com.br");
    EXPECT_EQ(cabecalho(m.dados, "From"), "loja@exemplo.com.br");
    EXPECT_EQ(decodificar(cabecalho(m.dados, "Subject")), QString::fromUtf8("Orçamento nº 12"));
    const QList<Parte> p = partes(m.dados);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].tipo().startsWith("text/plain"));
    EXPECT_EQ(QString::fromUtf8(p[0].corpo()).replace("\r\n", "\n"),
              QString::fromUtf8("Olá,\n.linha com ponto\nsegue a nota."));
    EXPECT_EQ(p[1].arquivo(), "nota.txt");
    EXPECT_EQ(p[1].corpo(), QByteArray("conteúdo da nota"));

    // again, one copy and the attachment removed: a plain message with one blind copy
    form->sListBox1->setCurrentRow(0);
    form->sSpeedButton2->click();
    form->sListBox2->setCurrentRow(0);
    form->sSpeedButton4->click();
    EXPECT_EQ(enviar(), QString::fromUtf8("Concluído!"));
    ASSERT_EQ(sink.mensagens.size(), 2);
    const SmtpSink::Mensagem &m2 = sink.mensagens[1];
    EXPECT_EQ(m2.para, (QStringList{"cliente@exemplo.com.br", "outro@exemplo.com.br", "socio@exemplo.com.br"}));
    EXPECT_TRUE(cabecalho(m2.dados, "Content-Type").startsWith("text/plain"));
    EXPECT_EQ(QString::fromUtf8(Parte{m2.dados}.corpo()).replace("\r\n", "\n"),
              QString::fromUtf8("Olá,\n.linha com ponto\nsegue a nota.\n"));
}

// The message as a mail program reads it: Python's e-mail parser takes the text back with its
// line breaks and the attachments under their names, accents included; on the wire the text
// has CR LF line breaks only and the names are 7-bit (RFC 2231).
TEST_F(Email, MensagemLidaPorOutroProgramaComNomesAcentuados)
{
    SmtpSink sink;
    const int id = conta(sink, "N", "N", "N");
    abrir();
    escolher(id);
    form->sEdit2->setText("cliente@exemplo.com.br");
    form->sEdit1->setText(QString::fromUtf8("Orçamento"));
    const QString texto = QString::fromUtf8("Olá,\nsegue o orçamento.\n\nAtenciosamente,\nLoja Ação");
    form->sMemo1->setPlainText(texto);
    form->sListBox2->addItem(arquivo(QString::fromUtf8("Orçamento nº 12 – revisão.pdf"), "%PDF-1.4 teste"));
    form->sListBox2->addItem(arquivo("nota \"final\".txt", "nota"));
    form->sListBox2->addItem(arquivo("tabela.csv", "a;b"));
    EXPECT_EQ(enviar(), QString::fromUtf8("Concluído!")) << mensagens.texts().join("|").toStdString();
    ASSERT_EQ(sink.mensagens.size(), 1);
    const QByteArray dados = sink.mensagens[0].dados;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        ASSERT_LT(uchar(dados[i]), 128) << "8-bit byte at " << i;
        if (dados[i] == '\n')
            ASSERT_TRUE(i > 0 && dados[i - 1] == '\r') << "bare LF at " << i;
    }
    EXPECT_FALSE(dados.contains("=0A")) << dados.toStdString();

    const QString eml = arquivo("mensagem.eml", dados);
    QProcess py;
    py.start("python3", {"-c", R"(
import email, email.policy, json, sys
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(json.dumps({'subject': m['subject'], 'defects': [str(d) for p in m.walk() for d in p.defects],
                  'parts': [{'type': p.get_content_type(), 'name': p.get_filename(),
                             'content': p.get_content() if p.get_content_maintype() == 'text' else
                                        p.get_content().decode('latin-1')}
                            for p in m.iter_parts()]}))
)", eml});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonObject lido = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    EXPECT_EQ(lido["subject"].toString(), QString::fromUtf8("Orçamento"));
    EXPECT_TRUE(lido["defects"].toArray().isEmpty()) << QJsonDocument(lido).toJson().toStdString();
    const QJsonArray p = lido["parts"].toArray();
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0]["type"].toString(), "text/plain");
    EXPECT_EQ(p[0]["content"].toString().replace("\r\n", "\n").chopped(p[0]["content"].toString().endsWith('\n')),
              texto);
    EXPECT_EQ(p[1]["name"].toString(), QString::fromUtf8("Orçamento nº 12 – revisão.pdf"));
    EXPECT_EQ(p[1]["type"].toString(), "application/pdf");
    EXPECT_EQ(p[1]["content"].toString(), "%PDF-1.4 teste");
    EXPECT_EQ(p[2]["name"].toString(), "nota \"final\".txt");
    EXPECT_EQ(p[3]["name"].toString(), "tabela.csv");
    EXPECT_EQ(p[3]["content"].toString(), "a;b");
}

TEST_F(Email, SenhaSoDepoisDoTls)
{
    const struct {
        SmtpSink::Tls modo;
        const char *ssl, *tls;
    } casos[] = {
        {SmtpSink::StartTls, "S", "N"}, // SSL alone: STARTTLS before the login
        {SmtpSink::Implicito, "S", "S"},
        {SmtpSink::StartTls, "N", "N"}, // a login without SSL or TLS still waits for STARTTLS
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modo);
        SmtpSink sink(c.modo);
        sink.usuario = "loja";
        sink.senha = "s3nh@";
        const int id = conta(sink, c.ssl, c.tls, "S");
        abrir();
        escolher(id);
        form->sEdit2->setText("cliente@exemplo.com.br");
        EXPECT_EQ(enviar(), QString::fromUtf8("Concluído!")) << mensagens.texts().join("|").toStdString();
        ASSERT_EQ(sink.mensagens.size(), 1);
        EXPECT_TRUE(sink.mensagens[0].cifrada);
        EXPECT_EQ(sink.mensagens[0].usuario, "loja");
        EXPECT_TRUE(sink.loginsSemTls.isEmpty());
    }
}

TEST_F(Email, FalhasMostramARazaoENadaEEnviado)
{
    SmtpSink semTls(SmtpSink::StartTls);
    semTls.anunciarStartTls = false;
    SmtpSink tls(SmtpSink::Implicito);
    SmtpSink recusa;
    recusa.recusar = QStringList{"nao@exemplo.com.br"};
    const struct {
        SmtpSink *sink;
        const char *ssl, *tls, *autentica;
        bool confiar;
        const char *destinatario;
        QStringList trechos;
    } casos[] = {
        // the server offers no TLS: the password is not sent in the clear
        {&semTls, "N", "N", "S", true, "cliente@exemplo.com.br", {"Falha no envio"}},
        // a certificate nobody vouches for
        {&tls, "S", "S", "N", false, "cliente@exemplo.com.br", {"Falha no envio", "certificate"}},
        {&recusa, "N", "N", "N", true, "nao@exemplo.com.br", {"550", "Destinatario desconhecido: nao@exemplo.com.br"}},
        {&recusa, "N", "N", "N", true, "cliente@exemplo.com.br>\r\nRCPT TO:<x@y.z", {"inválido"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.destinatario);
        const int id = conta(*c.sink, c.ssl, c.tls, c.autentica);
        abrir();
        if (!c.confiar)
            gravarcertificadoemail(id, QString());
        escolher(id);
        form->sEdit2->setText(QString::fromUtf8(c.destinatario));
        mensagens.shown.clear();
        EXPECT_EQ(enviar(), QString::fromUtf8("Não enviado."));
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().title, "ERRO");
        for (const QString &t : c.trechos)
            EXPECT_TRUE(mensagens.last().text.contains(t, Qt::CaseInsensitive)) << mensagens.last().text.toStdString();
        EXPECT_TRUE(c.sink->mensagens.isEmpty());
        EXPECT_TRUE(c.sink->loginsSemTls.isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(Email, SemRemetenteOuDestinatarioNaoEnvia)
{
    SmtpSink sink;
    const int id = conta(sink, "N", "N", "N");
    abrir();
    form->sEdit2->setText("cliente@exemplo.com.br");
    enviar();
    form->sEdit2->clear();
    escolher(id);
    enviar();
    ASSERT_EQ(mensagens.shown.size(), 2);
    EXPECT_EQ(mensagens.shown[0].text, "Selecione o e-mail do remetente.");
    EXPECT_EQ(mensagens.shown[1].text, QString::fromUtf8("Selecione o e-mail do destinatário."));
    for (const auto &m : mensagens.shown) {
        EXPECT_EQ(m.title, QString::fromUtf8("ATENÇÃO"));
        EXPECT_EQ(m.icon, ui::Icon::Error);
    }
    EXPECT_EQ(sink.conexoes, 0);
    EXPECT_TRUE(form->StatusPanel->text().isEmpty());
}

TEST_F(Email, DocumentoRenderizadoEAnexadoPrimeiro)
{
    SmtpSink sink;
    const int id = conta(sink, "N", "N", "N");
    auto enviarDocumento = [&](const QString &tipo) {
        abrir(tipo);
        escolher(id);
        form->sEdit2->setText("cliente@exemplo.com.br");
        form->sListBox2->addItem(arquivo("extra.txt", "extra"));
        mensagens.shown.clear();
        return enviar();
    };

    // not registered yet: said plainly, nothing sent
    EXPECT_EQ(enviarDocumento("venda"), "");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_TRUE(mensagens.last().text.contains("ainda não pode")) << mensagens.last().text.toStdString();

    ASSERT_TRUE(QDir(appDir()).mkpath("arquivos/anexos_pedidos"));
    int renderizados = 0;
    registrardocumentoemail("venda", [&] {
        const QString a = arquivodocumentoemail("venda", "000001");
        report::Report r(QStringLiteral("Pedido de Venda"));
        r.titleBand(20).text(0, 0, 300, 16, QStringLiteral("PEDIDO DE VENDA 000001"));
        r.exportPdf(a);
        ++renderizados;
        return a;
    });
    EXPECT_EQ(enviarDocumento("venda"), QString::fromUtf8("Concluído!"));
    EXPECT_EQ(renderizados, 1);
    ASSERT_EQ(sink.mensagens.size(), 1);
    const QList<Parte> p = partes(sink.mensagens[0].dados);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[1].arquivo(), "pedido_000001.pdf");
    EXPECT_TRUE(p[1].tipo().startsWith("application/pdf"));
    EXPECT_EQ(p[2].arquivo(), "extra.txt");
    const QString pdfRecebido = arquivo("recebido.pdf", p[1].corpo());
    EXPECT_TRUE(pdf::texto(pdfRecebido).contains("PEDIDO DE VENDA 000001"));

    // a rendering that fails is shown and nothing is sent
    registrardocumentoemail("venda", []() -> QString { throw std::runtime_error("Pasta de anexos ausente."); });
    EXPECT_EQ(enviarDocumento("venda"), "");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, QString::fromUtf8("Pasta de anexos ausente."));

    // bank slips: the file the slip list wrote, attached as it is
    EXPECT_EQ(enviarDocumento("boleto"), QString::fromUtf8("Não enviado."));
    EXPECT_TRUE(mensagens.last().text.contains("Boleto.pdf"));
    ASSERT_TRUE(QDir(appDir()).mkpath("arquivos/arq_boleto"));
    QFile::copy(pdfRecebido, arquivodocumentoemail("boleto"));
    EXPECT_EQ(enviarDocumento("boleto"), QString::fromUtf8("Concluído!"));
    ASSERT_EQ(sink.mensagens.size(), 2);
    EXPECT_EQ(partes(sink.mensagens[1].dados).value(1).arquivo(), "Boleto.pdf");

    EXPECT_EQ(arquivodocumentoemail("os", "../../etc/x"), QDir(appDir()).filePath("arquivos/anexos_oss/os_______etc_x.pdf"));
}

TEST_F(Email, TextoPadraoDaContaEResumoDaOS)
{
    SmtpSink sink;
    const int id = conta(sink, "N", "N", "N");
    abrir();
    form->sMemo1->setPlainText("texto digitado");
    escolher(id);
    EXPECT_EQ(form->sMemo1->toPlainText(), "Prezado cliente,\nsegue o documento.");

    db::Query::exec(DM->Transaction,
                    "insert into ORDEMSERVICO (IDORDEM, EMPRESA, NORDEM, NOMECLIENTE, DATACADASTRO, DATAPENTREGA, "
                    "DESCRICAO, MARCA, NSERIE, TIPOATENDIMENTO, LOCALATENDIMENTO, DEFEITO, REPARO, VLPECAS, "
                    "VLSERVICOS, VLDESLOCAMENTO, VLTOTAL, SITUACAO) values (1, 1, '000077', 'MARIA', '2024-03-05', "
                    "'2024-03-12', 'Notebook', 'Dell', 'SN1', 'Balcão', 'Loja', 'Não liga', 'Troca da fonte', "
                    "1000, 234.5, 0, 1234.5, 'Aberta')");
    DM_OS->OSQuery->close();
    DM_OS->OSQuery->setSQL("select * from ORDEMSERVICO where IDORDEM = 1");
    DM_OS->OSQuery->open();
    abrir("os");
    escolher(id);
    const QStringList linhas = form->sMemo1->toPlainText().split('\n');
    const QStringList esperado{
        "Prezado cliente,", "segue o documento.", QString::fromUtf8("ORDEM DE SERVIÇO"), "",
        "Nome do Cliente: MARIA", QString::fromUtf8("Nº da OS: 000077"), "Data de Entrada: 05/03/2024",
        "Prazo p/ Entrega: 12/03/2024", "", QString::fromUtf8("Descrição do Equipamento: Notebook"), "Marca: Dell",
        QString::fromUtf8("Nº de Serie: SN1"), QString::fromUtf8("Tipo de Atendimento: Balcão"),
        "Local de Atendimento: Loja", "", "Defeito Reclamado: ", QString::fromUtf8("Não liga"), "",
        QString::fromUtf8("Reparos/Manutenção: "), "Troca da fonte", "", QString::fromUtf8("ORÇAMENTO"),
        QString::fromUtf8("Peças: R$ 1.000,00"), QString::fromUtf8("Mão de Obra: R$ 234,50"),
        "Deslocamento: R$ 0,00", "Total: R$ 1.234,50", "", QString::fromUtf8("Situação da OS: Aberta")};
    EXPECT_EQ(linhas, esperado);
}

TEST_F(Email, RotaDoComponenteComNomeDoRemetente)
{
    SmtpSink sink(SmtpSink::StartTls);
    sink.usuario = "loja";
    sink.senha = "s3nh@";
    const int id = conta(sink, "N", "S", "N"); // TLS: STARTTLS; the user name logs in
    ambiente.ini().writeString("geral", "tipoemail", "1");
    abrir();
    escolher(id);
    form->sEdit2->setText("cliente@exemplo.com.br");
    form->sListBox1->addItem("copia@exemplo.com.br");
    EXPECT_EQ(enviar(), QString::fromUtf8("Concluído!")) << mensagens.texts().join("|").toStdString();
    ASSERT_EQ(sink.mensagens.size(), 1);
    EXPECT_TRUE(sink.mensagens[0].cifrada);
    EXPECT_EQ(decodificar(cabecalho(sink.mensagens[0].dados, "From")),
              QString::fromUtf8("Loja Ação <loja@exemplo.com.br>"));
    EXPECT_FALSE(sink.mensagens[0].dados.contains("copia@"));
}

TEST_F(Email, FecharDuranteOEnvioInterrompeERestauraOCursor)
{
    SmtpSink sink;
    const int id = conta(sink, "N", "N", "N");
    sink.pauseAccepting(); // the connection waits: the send is still running when the window closes
    abrir();
    escolher(id);
    form->sEdit2->setText("cliente@exemplo.com.br");
    QTimer::singleShot(200, form.get(), [this] {
        EXPECT_FALSE(form->sBitBtn1->isEnabled());
        EXPECT_EQ(form->StatusPanel->text(), "Aguarde...");
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        form->sBitBtn2->click();
    });
    form->sBitBtn1->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(mensagens.shown.isEmpty());
    EXPECT_TRUE(sink.mensagens.isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    vigiarModais();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
