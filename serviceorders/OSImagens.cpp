/*
 * Manages the files attached to a service order: a row in OSIMAGENS holds the description,
 * extension and user, while the file lies in the attachments folder under a name built from the
 * order number and the row's id. The grid's current row drives the preview, the description
 * change, the deletion and the opening. A row may be visible to the shared transaction or exist
 * only in the dataset, and changes take a different path for each. Adding a file writes row and
 * copy together, undoing the row when the copy fails.
 */
#include "OSImagens.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "OpcoesConfig.h"
#include "WebCam.h"
#include "db/DbError.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

TOSImagensForm *OSImagensForm = nullptr;

namespace osimagens_ {

// Refuses separators and "..", so a part joined into a file name cannot lead to another folder:
// "1520" passes, "15/20" does not.
bool seguro(const QString &parte)
{
    return !parte.contains(QLatin1Char('/')) && !parte.contains(QLatin1Char('\\'))
           && !parte.contains(QStringLiteral(".."));
}

db::Dataset *imagens() { return DM_OS->OSImagensQuery; }

// True when the shared transaction sees the row (committed, or written by it).
bool nocompartilhado(qint64 id)
{
    return db::Query::scalar(DM->Transaction,
                             QStringLiteral("select count(*) from OSIMAGENS where IDOSIMAGENS = :id"),
                             {{QStringLiteral("id"), id}})
               .toLongLong()
           > 0;
}

} // namespace osimagens_

// With "C:/anexos " configured the result is "C:/anexos/arq_oss". A blank setting gives an empty
// path, which callers take as "no folder"; the folder itself is not created here.
QString pastaanexosos()
{
    const QString base = opcoesconfig::texto(QStringLiteral("DIRETORIOANEXOS"));
    if (base.trimmed().isEmpty())
        return {};
    return QDir(base.trimmed()).filePath(QStringLiteral("arq_oss"));
}

// Order "1520", id 37 and ".jpg" give "1520-37.jpg" in the folder. The extension carries its own
// dot and may be empty, giving "1520-37". An empty result means that no folder is set, the order
// number is empty or a part was refused. Changing this pattern would cut existing rows off from
// their files.
QString arquivoanexoos(const QString &nordem, qint64 id, const QString &extensao)
{
    const QString pasta = pastaanexosos();
    if (pasta.isEmpty() || nordem.isEmpty() || !osimagens_::seguro(nordem) || !osimagens_::seguro(extensao))
        return {};
    return QDir(pasta).filePath(nordem + QLatin1Char('-') + QString::number(id) + extensao);
}

TOSImagensForm::TOSImagensForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OSImagensForm"));
    setWindowTitle(QStringLiteral("Imagens da OS"));

    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(osimagens_::imagens());
    grid->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 220},
                      {QStringLiteral("EXTENSAO"), QStringLiteral("Extensão"), 70}});
    // Mouse selection reaches the preview through the clicked signal; moves made with the keyboard
    // are caught by this filter.
    grid->installEventFilter(this);
    img_preview = new QLabel(this);
    img_preview->setObjectName(QStringLiteral("img_preview"));
    img_preview->setAlignment(Qt::AlignCenter);
    img_preview->setMinimumSize(420, 320);
    img_preview->setFrameShape(QFrame::StyledPanel);
    lb_usuario = new QLabel(this);
    lb_usuario->setObjectName(QStringLiteral("lb_usuario"));

    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Keeps Enter from pressing one of these buttons while the focus is elsewhere in the
        // dialog.
        b->setAutoDefault(false);
        return b;
    };
    bt_webcam = botao("bt_webcam", QStringLiteral("Imagem Webcam"));
    bt_imagem = botao("bt_imagem", QStringLiteral("Imagem do Computador"));
    bt_arquivo = botao("bt_arquivo", QStringLiteral("Arquivos do Computador"));
    bt_descricao = botao("bt_descricao", QStringLiteral("Alterar Descrição"));
    bt_excluir = botao("bt_excluir", QStringLiteral("Excluir"));
    bt_visualizar = botao("bt_visualizar", QStringLiteral("Visualizar"));

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(grid, 1);
    auto *novos = new QHBoxLayout;
    novos->addWidget(bt_webcam);
    novos->addWidget(bt_imagem);
    novos->addWidget(bt_arquivo);
    esquerda->addLayout(novos);
    auto *direita = new QVBoxLayout;
    direita->addWidget(img_preview, 1);
    auto *usuario = new QHBoxLayout;
    usuario->addWidget(new QLabel(QStringLiteral("Usuário:"), this));
    usuario->addWidget(lb_usuario, 1);
    direita->addLayout(usuario);
    auto *centro = new QHBoxLayout;
    centro->addLayout(esquerda, 1);
    centro->addLayout(direita, 1);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(bt_descricao);
    barra->addWidget(bt_excluir);
    barra->addWidget(bt_visualizar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(centro, 1);
    layout->addLayout(barra);
    resize(980, 520);

    connect(grid, &QAbstractItemView::clicked, this, [this] { previsualizar(); });
    connect(bt_webcam, &QPushButton::clicked, this, [this] { bt_webcamClick(); });
    connect(bt_imagem, &QPushButton::clicked, this, [this] { adicionar(true); });
    connect(bt_arquivo, &QPushButton::clicked, this, [this] { adicionar(false); });
    connect(bt_descricao, &QPushButton::clicked, this, [this] { bt_descricaoClick(); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { bt_excluirClick(); });
    connect(bt_visualizar, &QPushButton::clicked, this, [this] { bt_visualizarClick(); });
}

void TOSImagensForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done on show and not in the constructor because the picture is scaled to the label's size,
    // which the layout has set by now.
    previsualizar();
}

bool TOSImagensForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool r = QDialog::eventFilter(watched, event);
    // On key release the grid has already handled the press, so the current row is the new one.
    // The event is not consumed; the base class's answer is passed on.
    if (watched == grid && event->type() == QEvent::KeyRelease)
        previsualizar();
    return r;
}

void TOSImagensForm::mostrar(const QImage &imagem)
{
    // The picture is kept at full size; only the label gets a reduced or enlarged copy. In a 420 x
    // 320 label, a 1600 x 1200 picture is scaled by 0.2625, the smaller of the two ratios, to 420
    // x 315. A null image clears the label.
    m_imagem = imagem;
    if (imagem.isNull())
        img_preview->clear();
    else
        img_preview->setPixmap(QPixmap::fromImage(
            imagem.scaled(img_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Joins two datasets: the number comes from the order, the id and extension from the image row.
// Without a current row, or with a null or zero id, the path is empty. A path returned here does
// not mean that the file exists, so callers check that themselves.
QString TOSImagensForm::arquivoatual() const
{
    db::Dataset *img = osimagens_::imagens();
    if (!img->active() || img->recNo() < 0 || img->asInteger(QStringLiteral("IDOSIMAGENS")) == 0)
        return {};
    return arquivoanexoos(DM_OS->OSQuery->asString(QStringLiteral("NORDEM")),
                          img->asInteger(QStringLiteral("IDOSIMAGENS")), img->asString(QStringLiteral("EXTENSAO")));
}

void TOSImagensForm::previsualizar()
{
    // Cleared first, so that a row without a file or of another type does not keep showing the
    // previous picture.
    mostrar(QImage());
    db::Dataset *img = osimagens_::imagens();
    lb_usuario->setText(img->active() && img->recNo() >= 0 ? img->asString(QStringLiteral("USUARIO")) : QString());
    const QString arq = arquivoatual();
    if (arq.isEmpty())
        return;
    static const QStringList figuras = {QStringLiteral(".gif"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".bmp")};
    if (figuras.contains(img->asString(QStringLiteral("EXTENSAO"))) && QFile::exists(arq))
        mostrar(QImage(arq));
}

// Closing and opening brings in rows written by direct SQL, which the open dataset does not know
// of. The position is lost in doing so; an id of 0 means there is no row to return to.
void TOSImagensForm::reabrir(qint64 id)
{
    db::Dataset *img = osimagens_::imagens();
    img->close();
    img->open();
    if (id)
        img->locate(QStringLiteral("IDOSIMAGENS"), id);
}

// Everything that can be refused is checked before the database or the disk is touched. Cancelling
// either dialog, or leaving the description empty, ends without a trace.
void TOSImagensForm::adicionar(bool imagem)
{
    QString descricao;
    if (!ui::inputBox(imagem ? QStringLiteral("Imagem") : QStringLiteral("Arquivo"),
                      imagem ? QStringLiteral("Digite a descrição da imagem:")
                             : QStringLiteral("Digite a descrição do arquivo:"),
                      descricao, false, this)
        || descricao.isEmpty())
        return;
    const QString origem =
        imagem ? ui::openFileName(QStringLiteral("Imagem do Computador"),
                                  QStringLiteral("Todos (*.gif *.jpg *.jpeg *.bmp);;Formato GIF (*.gif);;"
                                                 "Formato JPG (*.jpg);;Formato JPEG (*.jpeg);;Formato BMP (*.bmp)"),
                                  QString(), this)
               : ui::openFileName(QStringLiteral("Arquivos do Computador"), QString(), QString(), this);
    if (origem.isEmpty())
        return;
    const QString pasta = pastaanexosos();
    if (pasta.isEmpty()) {
        ui::error(ui::ERRO, QStringLiteral("Informe o diretório de anexos nas configurações."), this);
        return;
    }
    // mkdir creates only the last level. If the configured base folder is missing too, the copy
    // below fails and the row is undone.
    if (!QDir(pasta).exists())
        QDir().mkdir(pasta);
    // suffix() takes what follows the last dot: "nota.tar.gz" gives ".gz", and a name without a
    // dot gives an empty extension.
    const QString sufixo = QFileInfo(origem).suffix();
    const QString extensao = sufixo.isEmpty() ? QString() : QLatin1Char('.') + sufixo;
    db::Dataset *os = DM_OS->OSQuery;
    const QString nordem = os->asString(QStringLiteral("NORDEM"));
    // The id 1 is only a trial value to test the name's parts before a real id is drawn. The limit
    // of 10 counts the dot, leaving nine characters for the suffix.
    if (extensao.size() > 10 || arquivoanexoos(nordem, 1, extensao).isEmpty()) {
        ui::error(ui::ERRO, QStringLiteral("Extensão de arquivo inválida: %1").arg(extensao), this);
        return;
    }
    db::Transaction *tr = DM->Transaction;
    qint64 id = 0;
    try {
        // The transaction is shared and may hold other work; the savepoint lets a failed copy undo
        // this insert alone.
        db::SavepointGuard guarda(tr);
        // The id is drawn before the insert because the file name needs it as well. Generators
        // stand outside transactions, so a failed attempt leaves a gap in the ids.
        id = db::Query::scalar(tr, QStringLiteral("select gen_id(GEN_OSIMAGENS_ID, 1) from RDB$DATABASE")).toLongLong();
        db::Query::exec(tr,
                        QStringLiteral("insert into OSIMAGENS (IDOSIMAGENS, IDORDEM, EMPRESA, DATA, EXTENSAO, DESCRICAO, "
                                       "USUARIO) values (:id, :idordem, :empresa, :data, :extensao, :descricao, "
                                       ":usuario)"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("idordem"), os->value(QStringLiteral("IDORDEM"))},
                         {QStringLiteral("empresa"), os->value(QStringLiteral("EMPRESA"))},
                         {QStringLiteral("data"), QDate::currentDate()},
                         {QStringLiteral("extensao"), extensao},
                         {QStringLiteral("descricao"), descricao},
                         {QStringLiteral("usuario"), loginatual()}});
        const QString destino = arquivoanexoos(nordem, id, extensao);
        // QFile::copy does not overwrite, so a leftover file of the same name would make it fail.
        QFile::remove(destino);
        if (!QFile::copy(origem, destino)) {
            guarda.rollback();
            ui::error(QStringLiteral("ERRO)"),
                      QStringLiteral("Erro ao copiar ") + origem + QStringLiteral(" para ") + destino, this);
            return;
        }
        guarda.release();
        // Reached only once the file is in place, so no row is committed here without its copy.
        // The dataset is reopened afterwards to show the new row.
        tr->commitRetaining();
        reabrir(id);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    previsualizar();
    ui::information(QStringLiteral("OK"), QStringLiteral("OK"), this);
}

void TOSImagensForm::bt_descricaoClick()
{
    db::Dataset *img = osimagens_::imagens();
    if (!img->active() || img->recNo() < 0 || img->asInteger(QStringLiteral("IDOSIMAGENS")) == 0)
        return;
    // The box starts with the present description; cancelling or emptying it changes nothing.
    QString descricao = img->asString(QStringLiteral("DESCRICAO"));
    if (!ui::inputBox(QStringLiteral("Arquivo"), QStringLiteral("Digite a descrição do arquivo/imagem:"), descricao,
                      false, this)
        || descricao.isEmpty())
        return;
    const qint64 id = img->asInteger(QStringLiteral("IDOSIMAGENS"));
    try {
        // A row the shared transaction sees is updated there and committed at once. Any other row
        // exists only in the dataset, where an SQL update would match nothing, so it is edited in
        // place and not committed here.
        if (osimagens_::nocompartilhado(id)) {
            db::Query::exec(DM->Transaction,
                            QStringLiteral("update OSIMAGENS set DESCRICAO = :d where IDOSIMAGENS = :id"),
                            {{QStringLiteral("d"), descricao}, {QStringLiteral("id"), id}});
            DM->Transaction->commitRetaining();
            reabrir(id);
        } else { // a snapshot not yet saved with its order
            img->edit();
            img->setValue(QStringLiteral("DESCRICAO"), descricao);
            img->post();
        }
    } catch (const db::DbError &e) {
        // A failed post leaves the dataset in edit mode; cancelling restores the old description
        // and lets the user move on.
        if (img->editing())
            img->cancel();
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TOSImagensForm::bt_excluirClick()
{
    db::Dataset *img = osimagens_::imagens();
    if (!img->active() || img->recNo() < 0 || img->asInteger(QStringLiteral("IDOSIMAGENS")) == 0)
        return;
    if (ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Confirma exclusão do arquivo/imagem?"),
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    const qint64 id = img->asInteger(QStringLiteral("IDOSIMAGENS"));
    // Path and id are read while the row is still current; after the deletion the dataset stands
    // elsewhere.
    const QString arq = arquivoatual();
    if (!arq.isEmpty() && QFile::exists(arq)) {
        QFile::remove(arq);
        mostrar(QImage());
    }
    try {
        if (osimagens_::nocompartilhado(id)) {
            db::Query::exec(DM->Transaction, QStringLiteral("delete from OSIMAGENS where IDOSIMAGENS = :id"),
                            {{QStringLiteral("id"), id}});
            DM->Transaction->commitRetaining();
            // The row is gone, so there is none to locate again.
            reabrir(0);
        } else {
            // A row still pending in the dataset is dropped from it without SQL or a commit here.
            img->remove();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // Shows the row that is current now, or an empty preview when none is left.
    previsualizar();
}

void TOSImagensForm::bt_visualizarClick()
{
    const QString arq = arquivoatual();
    // Nothing happens when the row has no path or its file is not on disk.
    if (!arq.isEmpty() && QFile::exists(arq))
        ui::openDocument(arq);
}

void TOSImagensForm::bt_webcamClick()
{
    ui::executar(WebcamForm, this, [this](TWebcamForm &f) {
        f.tipo = QStringLiteral("os");
        // Runs when the webcam form is accepted, while `f` still exists, so its results can be
        // read by reference. An empty `arquivo` means there is no snapshot to show.
        connect(&f, &QDialog::accepted, this, [this, &f] {
            if (f.arquivo.isEmpty())
                return;
            // The id is noted before the grid is bound again, so the same row can be made current
            // afterwards.
            const qint64 id = osimagens_::imagens()->asInteger(QStringLiteral("IDOSIMAGENS"));
            grid->setDataset(osimagens_::imagens());
            osimagens_::imagens()->locate(QStringLiteral("IDOSIMAGENS"), id);
            lb_usuario->setText(osimagens_::imagens()->asString(QStringLiteral("USUARIO")));
            // The preview takes the picture from the form's memory and not from a file.
            mostrar(f.exibicao);
        });
    });
}
