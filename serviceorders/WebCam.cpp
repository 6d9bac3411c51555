/*
 * Shows the live camera, takes a still and, for a service order, files it as an attachment. A
 * capture ends up as one fixed bitmap in the camera folder, with a reduced copy in memory for the
 * preview. Confirming asks for a description, posts an image row and moves the bitmap to a name
 * built from that row's key. m_capturada links the two steps: it is true only after a complete
 * capture, and confirming requires it.
 */
#include "WebCam.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Camera.h"
#include "Contexto.h"
#include "DM.h"
#include "OSImagens.h"
#include "db/DbError.h"
#include "ui/Messages.h"

TWebcamForm *WebcamForm = nullptr;

namespace webcam_ {

// The name is fixed, so each capture replaces the one before it.
QString captura() { return QDir(TCamera::pasta()).filePath(QStringLiteral("I.bmp")); }

// Moves the file, copying it when the folders lie on different file systems.
bool mover(const QString &de, const QString &para)
{
    // Neither rename nor copy in Qt overwrites an existing file, so the target has to go first. It
    // is gone even if the move then fails.
    QFile::remove(para);
    if (QFile::rename(de, para))
        return true;
    if (!QFile::copy(de, para))
        return false;
    // The copy is already in place, so a source that can't be deleted does not count as a failure.
    QFile::remove(de);
    return true;
}

} // namespace webcam_

// Only builds the window; the camera starts when the dialog is first shown.
TWebcamForm::TWebcamForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WebcamForm"));
    setWindowTitle(QStringLiteral("WebCam"));
    Camera1 = new TCamera(this);
    Camera1->setObjectName(QStringLiteral("Camera1"));
    Camera1->FichierVideo = QStringLiteral("Video.avi");
    // The first letter matters: bt_capturarClick derives the name of the captured file from it.
    Camera1->FichierImage = QStringLiteral("Imagem.bmp");
    img_preview = new QLabel(this);
    img_preview->setObjectName(QStringLiteral("img_preview"));
    img_preview->setAlignment(Qt::AlignCenter);
    img_preview->setMinimumSize(320, 240);
    img_preview->setFrameShape(QFrame::StyledPanel);
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Otherwise Enter could press one of these buttons, as push buttons in a QDialog are
        // auto-default.
        b->setAutoDefault(false);
        return b;
    };
    bt_capturar = botao("bt_capturar", QStringLiteral("Capturar"));
    bt_confirmar = botao("bt_confirmar", QStringLiteral("Confirmar"));
    bt_cancelar = botao("bt_cancelar", QStringLiteral("Cancelar"));

    auto *telas = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(Camera1, 1);
    esquerda->addWidget(bt_capturar);
    telas->addLayout(esquerda, 1);
    telas->addWidget(img_preview, 1);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(bt_confirmar);
    barra->addWidget(bt_cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(telas, 1);
    layout->addLayout(barra);
    resize(900, 460);

    connect(bt_capturar, &QPushButton::clicked, this, [this] { bt_capturarClick(); });
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { bt_confirmarClick(); });
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Camera1 is a child widget, still alive here and deleted only by the base class, so it can be
// switched off first.
TWebcamForm::~TWebcamForm()
{
    Camera1->setActif(false);
}

void TWebcamForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_ativada)
        return;
    // Set before the attempt, so showing the dialog again neither restarts the camera nor repeats
    // the error. After a failure the dialog stays open, but capturing is refused.
    m_ativada = true;
    try {
        Camera1->setActif(true);
    } catch (const ErroCamera &) {
        ui::error(ui::ERRO, QStringLiteral("Ocorreu um erro ao tentar ativar a WebCam.\nCertifique-se de que a câmera "
                                           "esteja conectada e configurada corretamente."),
                  this);
    }
}

void TWebcamForm::bt_capturarClick()
{
    // The old file, flag and pictures are dropped first, so a failed capture can't leave the
    // previous image ready to confirm.
    const QString bmp = webcam_::captura();
    QFile::remove(bmp);
    m_capturada = false;
    exibicao = QImage();
    img_preview->clear();
    if (!Camera1->Actif()) {
        ui::error(ui::ERRO, QStringLiteral("A WebCam não está ativa."), this);
        return;
    }
    try {
        Camera1->CaptureImageDisque();
    } catch (const ErroCamera &e) {
        ui::error(ui::ERRO, QString::fromUtf8(e.what()), this);
        return;
    }
    // "Imagem.bmp" gives "I", a file without extension, which is then moved to I.bmp.
    const QString i = QDir(TCamera::pasta()).filePath(Camera1->FichierImage.left(1));
    QImage imagem;
    if (!webcam_::mover(i, bmp) || !imagem.load(bmp)) {
        ui::error(ui::ERRO, QStringLiteral("Não foi possível ler a imagem capturada."), this);
        return;
    }
    // the display copy: 640 × 480 as a JPEG in memory; the file stays a bitmap
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    // The result is exactly 640 × 480 whatever the camera's proportions: 1280 × 720 is halved in
    // width but reduced to two thirds in height. The preview then keeps the proportions of this
    // copy.
    imagem.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buf, "JPG");
    exibicao.loadFromData(jpeg, "JPG");
    img_preview->setPixmap(QPixmap::fromImage(
        exibicao.scaled(img_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_capturada = true;
}

void TWebcamForm::bt_confirmarClick()
{
    // The file is checked as well as the flag, since it may have vanished since the capture.
    if (!m_capturada || !QFile::exists(webcam_::captura())) {
        ui::warning(ui::ATENCAO, QStringLiteral("Capture uma imagem antes de confirmar."), this);
        return;
    }
    QString descricao;
    if (!ui::inputBox(QStringLiteral("Imagem"), QStringLiteral("Digite a descrição da imagem:"), descricao, false, this))
        return;
    // For other kinds the dialog just accepts: the picture stays in I.bmp and exibicao, and
    // arquivo is not set here.
    if (tipo != QLatin1String("os")) {
        accept();
        return;
    }
    const QString pasta = pastaanexosos();
    if (pasta.isEmpty()) {
        ui::error(ui::ERRO, QStringLiteral("Informe o diretório de anexos nas configurações."), this);
        return;
    }
    // mkdir creates only the last folder of the path, so its parent must exist.
    if (!QDir(pasta).exists())
        QDir().mkdir(pasta);
    db::Dataset *os = DM_OS->OSQuery;
    db::Dataset *img = DM_OS->OSImagensQuery;
    const QString nordem = os->asString(QStringLiteral("NORDEM"));
    try {
        if (!img->active())
            img->open();
        img->append();
        img->setValue(QStringLiteral("IDORDEM"), os->value(QStringLiteral("IDORDEM")));
        img->setValue(QStringLiteral("EMPRESA"), os->value(QStringLiteral("EMPRESA")));
        img->setValue(QStringLiteral("DATA"), QDate::currentDate());
        img->setValue(QStringLiteral("EXTENSAO"), QStringLiteral(".bmp"));
        img->setValue(QStringLiteral("DESCRICAO"), descricao);
        img->setValue(QStringLiteral("USUARIO"), loginatual());
        // The row is posted before the file is moved because the file name needs IDOSIMAGENS, read
        // back from the posted row.
        img->post();
        const QString destino = arquivoanexoos(nordem, img->asInteger(QStringLiteral("IDOSIMAGENS")),
                                               QStringLiteral(".bmp"));
        if (destino.isEmpty() || !webcam_::mover(webcam_::captura(), destino)) {
            // Takes the row back, so that no image row remains without its file.
            img->remove();
            ui::error(QStringLiteral("ERRO)"),
                      QStringLiteral("Erro ao copiar ") + webcam_::captura() + QStringLiteral(" para ") + destino, this);
            return;
        }
        // Set only once the file is in place.
        arquivo = destino;
    } catch (const db::DbError &e) {
        // A failed post leaves the row pending; cancelling discards it. The dialog stays open with
        // the capture, so the user can confirm again.
        if (img->editing())
            img->cancel();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}
