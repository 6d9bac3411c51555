/*
 * Builds one e-mail and sends it through libcurl, blocking until the transfer ends. send first
 * checks the host, port, addresses and files, which needs no connection, then sets up the handle
 * inside an Envio. That object owns the libcurl lists and is the data pointer of the three
 * callbacks: lerCorpo feeds the body, progresso watches the abort flag and depurar keeps the
 * server's refusal. The helpers before them turn names, subjects and text into encoded headers and
 * bodies. A failure leaves send as an Error; a normal return means libcurl reported success.
 */
#include "Smtp.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace smtp {

namespace {

void iniciarcurl()
{
    // The flag lets the global set-up run once per process and makes a second thread wait until
    // the first has finished it.
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value without line breaks (nothing can be slipped in as a header of its own).
QString linha(const QString &texto)
{
    QString t = texto;
    // A run of breaks becomes one blank: "a\r\n\r\nb" turns into "a b".
    t.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return t;
}

bool ascii(const QString &texto)
{
    // Only printable ASCII passes, so a tab or DEL also sends the text down the encoded path.
    // Empty text passes.
    for (const QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// RFC 2047 encoded words for text that is not plain ASCII, split on whole characters.
QByteArray cabecalho(const QString &texto)
{
    const QString t = linha(texto);
    if (ascii(t))
        return t.toUtf8();
    QByteArray out;
    QByteArray pedaco;
    auto fechar = [&] {
        if (pedaco.isEmpty())
            return;
        // The blank after CR LF makes the next line a continuation of the same header. Readers
        // drop white space between neighbouring encoded words, so the text itself gains no blank.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        QString c = t.at(i);
        // A character beyond 16 bits is two QChars. They are converted together, since a lone half
        // has no valid UTF-8 form.
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            c += t.at(++i);
        const QByteArray b = c.toUtf8();
        // 42 bytes become 56 in base64, and 68 with the 12 characters of the markers, under the 75
        // RFC 2047 allows for one encoded word. Closing before adding keeps a multi-byte character
        // within one word.
        if (pedaco.size() + b.size() > 42)
            fechar();
        pedaco += b;
    }
    fechar();
    return out;
}

// Writes a mailbox for a header. A blank name gives the bare address, a plain ASCII one is quoted,
// and any other goes as encoded words, which are not decoded inside quotes. The address is written
// as given, so the caller must have checked it.
QByteArray endereco(const QString &nome, const QString &email)
{
    if (nome.trimmed().isEmpty())
        return email.toUtf8();
    const QString n = linha(nome).trimmed();
    if (ascii(n)) {
        QString q = n;
        // Backslashes are doubled first; done second, that step would also double the ones just
        // put before the quotes.
        q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return '"' + q.toUtf8() + "\" <" + email.toUtf8() + '>';
    }
    return cabecalho(n) + " <" + email.toUtf8() + '>';
}

// Text with CR LF line ends in quoted-printable, lines of at most 76 characters.
QByteArray quotedPrintable(const QString &texto)
{
    QString t = texto;
    // CR LF is reduced first, otherwise each pair would count as two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    const QStringList linhas = t.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QByteArray bytes = linhas[n].toUtf8();
        QByteArray l;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar c = uchar(bytes[i]);
            const bool fim = i == bytes.size() - 1;
            QByteArray e;
            // A blank at the end of a line is escaped as =20, since trailing blanks can be lost on
            // the way. "=" becomes =3D and "ação" becomes a=C3=A7=C3=A3o.
            if ((c >= 33 && c <= 126 && c != '=') || (c == ' ' && !fim))
                e = QByteArray(1, char(c));
            else
                e = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // With the "=" of the soft break a line reaches 76 at most. The whole escape is
            // measured before it is added, so a "=C3" is never split across lines.
            if (l.size() + e.size() > 75) {
                out += l + "=\r\n";
                l.clear();
            }
            l += e;
        }
        out += l;
        // No break follows the last line; a caller that needs one adds it.
        if (n < linhas.size() - 1)
            out += "\r\n";
    }
    return out;
}

// The Content-Disposition of an attachment: the file name quoted when it is plain ASCII,
// otherwise as RFC 2231 gives it (UTF-8, percent-encoded).
QByteArray disposicao(const QString &nome)
{
    const QString n = linha(nome);
    bool simples = !n.isEmpty();
    // A quote or a backslash also rules out the quoted form, so nothing needs escaping there. In
    // the other form "nº 1.pdf" becomes n%C2%BA%201.pdf.
    for (const QChar ch : n)
        if (ch.unicode() < 32 || ch.unicode() > 126 || ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            simples = false;
    if (simples)
        return "Content-Disposition: attachment; filename=\"" + n.toLatin1() + '"';
    QByteArray valor;
    for (const char ch : n.toUtf8()) {
        const uchar c = uchar(ch);
        // attribute-char of RFC 2231: ASCII but for controls, blanks and tspecials, "*", "'", "%"
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || QByteArray("!#$&+-.^_`|~").contains(char(c)))
            valor += char(c);
        else
            valor += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    }
    return "Content-Disposition: attachment; filename*=UTF-8''" + valor;
}

QByteArray dataCabecalho()
{
    // "+0300" style offset
    const int s = QDateTime::currentDateTime().offsetFromUtc();
    // The sign is written apart, so the minutes are taken as positive: -10800 seconds give 180 and
    // "-0300", 19800 give 330 and "+0530". The C locale keeps day and month names in English, as
    // mail headers require.
    const int m = qAbs(s) / 60;
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toUtf8()
           + (s < 0 ? '-' : '+') + QByteArray::number(m / 60).rightJustified(2, '0')
           + QByteArray::number(m % 60).rightJustified(2, '0');
}

// Owns what one send allocates, so a throw frees it as well. libcurl keeps only pointers to the
// lists and to this object, which must therefore live until curl_easy_perform has returned.
struct Envio {
    CURL *curl = curl_easy_init();
    curl_slist *rcpt = nullptr;
    curl_slist *headers = nullptr;
    curl_mime *mime = nullptr;
    QByteArray corpo;
    qsizetype enviado = 0;
    QByteArray resposta; // the server's last refusal
    const std::atomic_bool *abort = nullptr;
    // libcurl writes its failure text here; it starts zeroed, so an untouched buffer reads as
    // empty.
    char erro[CURL_ERROR_SIZE] = {};

    ~Envio()
    {
        if (mime)
            curl_mime_free(mime);
        curl_slist_free_all(rcpt);
        curl_slist_free_all(headers);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

size_t lerCorpo(char *buffer, size_t size, size_t nitems, void *userdata)
{
    auto *e = static_cast<Envio *>(userdata);
    // Copies the next stretch, never more than the buffer holds or the body has left. For 20000
    // bytes and a buffer of 16384 the calls give 16384, 3616 and then 0, which libcurl takes as
    // the end.
    const qsizetype n = qMin(qsizetype(size * nitems), e->corpo.size() - e->enviado);
    memcpy(buffer, e->corpo.constData() + e->enviado, size_t(n));
    e->enviado += n;
    return size_t(n);
}

int progresso(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *e = static_cast<Envio *>(userdata);
    // A non-zero answer makes curl_easy_perform stop with CURLE_ABORTED_BY_CALLBACK, which send
    // reports as an interrupted send. Without a flag the transfer simply goes on.
    return e->abort && e->abort->load() ? 1 : 0;
}

int depurar(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *userdata)
{
    // SMTP replies starting with 4 or 5 are refusals, for example "550 no such user". Each one
    // replaces the one before, so the last is what send adds to its message.
    if (tipo == CURLINFO_HEADER_IN && tamanho > 0 && (dados[0] == '4' || dados[0] == '5')) {
        auto *e = static_cast<Envio *>(userdata);
        e->resposta = QByteArray(dados, qsizetype(tamanho)).trimmed();
    }
    return 0;
}

} // namespace

bool validAddress(const QString &address)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>()\\[\\],;:\"\\\\@]+@[^\\s<>()\\[\\],;:\"\\\\@]+$"));
    // Controls are checked apart because "$" in the pattern also matches before a final line feed.
    // The pattern allows exactly one "@" and asks for no dot, so "a@b" passes.
    for (const QChar c : address)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return re.match(address).hasMatch();
}

void send(const Account &account, const Message &message, const std::atomic_bool *abort)
{
    iniciarcurl();
    // what can be checked before connecting
    static const QRegularExpression servidor(QStringLiteral("^[A-Za-z0-9.\\-]+$|^\\[[0-9A-Fa-f:.]+\\]$"));
    // The host is pasted into the URL below, where a slash, an "@" or a stray colon would change
    // its meaning. "[::1]" passes; "mail:25" does not, as the port has its own field.
    if (!servidor.match(account.host).hasMatch())
        throw Error(QStringLiteral("Servidor SMTP inválido: \"%1\".").arg(account.host));
    if (account.port <= 0 || account.port > 65535)
        throw Error(QStringLiteral("Porta SMTP inválida: %1.").arg(account.port));
    QStringList envelope;
    for (const QString &a : message.to + message.bcc) {
        const QString e = a.trimmed();
        if (!validAddress(e))
            throw Error(QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(e));
        if (!envelope.contains(e, Qt::CaseInsensitive))
            envelope << e;
    }
    if (message.to.isEmpty())
        throw Error(QStringLiteral("Informe o e-mail do destinatário."));
    if (!validAddress(message.from.trimmed()))
        throw Error(QStringLiteral("Endereço de e-mail do remetente inválido: \"%1\".").arg(message.from));
    if (!account.caFile.isEmpty() && !(QFileInfo(account.caFile).isFile() && QFileInfo(account.caFile).isReadable()))
        throw Error(QStringLiteral("Não foi possível ler o certificado da autoridade certificadora \"%1\".")
                        .arg(account.caFile));
    for (const QString &arquivo : message.attachments) {
        const QFileInfo fi(arquivo);
        if (!fi.isFile() || !fi.isReadable())
            throw Error(QStringLiteral("Não foi possível ler o anexo \"%1\".").arg(arquivo));
    }

    Envio e;
    if (!e.curl)
        throw Error(QStringLiteral("Não foi possível iniciar o envio de e-mail."));
    e.abort = abort;
    CURL *c = e.curl;
    const bool implicito = account.security == Security::ImplicitTls;
    const QByteArray url = (implicito ? QByteArray("smtps://") : QByteArray("smtp://")) + account.host.toUtf8() + ':'
                           + QByteArray::number(account.port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // a password never goes over a plain connection
    const bool tls = implicito || account.security == Security::StartTls || account.login;
    // CURLUSESSL_ALL makes the send fail when the server offers no TLS, instead of going on in the
    // clear. Security::None with login set therefore still demands STARTTLS.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate carry the name of the host; the option before it
    // checks who signed it.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = account.caFile.toUtf8();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const QByteArray usuario = account.user.toUtf8(), senha = account.password.toUtf8();
    if (account.login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    const QByteArray de = '<' + message.from.trimmed().toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // curl_slist_append copies the string, so the temporary may die here.
    for (const QString &a : envelope)
        e.rcpt = curl_slist_append(e.rcpt, ('<' + a.toUtf8() + '>').constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, e.rcpt);
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Less than 1 byte per second during 60 seconds ends the transfer. There is no limit on the
    // total time, so a large attachment on a slow line can still finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, e.erro);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &e);
    // progresso is called only while this option is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, depurar);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &e);
    // depurar is called only in verbose mode; having that callback also keeps the trace off
    // stderr.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    QStringList para;
    for (const QString &a : message.to)
        para << a.trimmed();
    // Both branches below use these headers. Blind copies are left out here and are known only to
    // the envelope.
    QList<QByteArray> cabecalhos{
        "Date: " + dataCabecalho(),
        "From: " + endereco(message.fromName, message.from.trimmed()),
        "To: " + para.join(QStringLiteral(", ")).toUtf8(),
        "Subject: " + cabecalho(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + '@'
            + message.from.trimmed().section(QLatin1Char('@'), 1).toUtf8() + '>',
    };
    if (message.attachments.isEmpty()) {
        for (const QByteArray &h : cabecalhos)
            e.corpo += h + "\r\n";
        e.corpo += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                   "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        e.corpo += quotedPrintable(message.text) + "\r\n";
        curl_easy_setopt(c, CURLOPT_READFUNCTION, lerCorpo);
        curl_easy_setopt(c, CURLOPT_READDATA, &e);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        // The size is taken once the body is complete; headers, blank line and text are all part
        // of it.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(e.corpo.size()));
    } else {
        for (const QByteArray &h : cabecalhos)
            e.headers = curl_slist_append(e.headers, h.constData());
        // With attachments libcurl writes the MIME structure itself, so the headers go in as a
        // list and no read callback is needed.
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, e.headers);
        e.mime = curl_mime_init(c);
        // the text encoded here, with CR LF line breaks (curl's encoder would send a bare LF
        // as "=0A")
        curl_mimepart *texto = curl_mime_addpart(e.mime);
        const QByteArray t = quotedPrintable(message.text);
        curl_mime_data(texto, t.constData(), size_t(t.size()));
        curl_mime_type(texto, "text/plain; charset=UTF-8");
        // The final 1 hands the list over to the part, which frees it; Envio must not.
        curl_mime_headers(texto, curl_slist_append(nullptr, "Content-Transfer-Encoding: quoted-printable"), 1);
        static const QMimeDatabase tipos;
        for (const QString &arquivo : message.attachments) {
            curl_mimepart *p = curl_mime_addpart(e.mime);
            // Only the path is noted here. The file is read during curl_easy_perform, so it has to
            // stay in place until then.
            curl_mime_filedata(p, QFile::encodeName(arquivo).constData());
            // the name in a header of our own: curl would write it as raw UTF-8
            curl_mime_headers(p, curl_slist_append(nullptr, disposicao(QFileInfo(arquivo).fileName()).constData()), 1);
            curl_mime_type(p, tipos.mimeTypeForFile(arquivo).name().toUtf8().constData());
            curl_mime_encoder(p, "base64");
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, e.mime);
    }

    const CURLcode r = curl_easy_perform(c);
    if (r == CURLE_OK)
        return;
    if (r == CURLE_ABORTED_BY_CALLBACK)
        throw Error(QStringLiteral("Envio interrompido."));
    // The buffer usually says more than the code does; the general text of the code stands in when
    // it is empty.
    QString texto = QString::fromUtf8(e.erro).trimmed();
    if (texto.isEmpty())
        texto = QString::fromUtf8(curl_easy_strerror(r));
    QString causa;
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST: causa = QStringLiteral("servidor não encontrado"); break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: causa = QStringLiteral("não foi possível conectar ao servidor"); break;
    case CURLE_USE_SSL_FAILED: causa = QStringLiteral("o servidor não oferece conexão segura (TLS)"); break;
    case CURLE_PEER_FAILED_VERIFICATION: causa = QStringLiteral("certificado do servidor não confiável"); break;
    case CURLE_SSL_CONNECT_ERROR: causa = QStringLiteral("falha na conexão segura (TLS)"); break;
    case CURLE_LOGIN_DENIED: causa = QStringLiteral("usuário ou senha recusados pelo servidor"); break;
    case CURLE_RECV_ERROR: causa = QStringLiteral("a conexão com o servidor foi interrompida"); break;
    default: break;
    }
    QString msg = causa.isEmpty() ? QStringLiteral("Falha no envio do e-mail: %1").arg(texto)
                                  : QStringLiteral("Falha no envio do e-mail: %1 (%2)").arg(causa, texto);
    if (!e.resposta.isEmpty())
        msg += QStringLiteral("\nResposta do servidor: %1").arg(QString::fromUtf8(e.resposta));
    throw Error(msg);
}

} // namespace smtp
