#include "Camera.h"

#include <QCamera>
#include <QDir>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace camera_ {

// The default camera of the workstation through Qt Multimedia.
class FonteQt : public FonteVideo {
public:
    bool ativar(QWidget *painel) override
    {
        if (QMediaDevices::videoInputs().isEmpty())
            return false;
        m_camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
        if (m_camera->error() != QCamera::NoError)
            return false;
        m_video = new QVideoWidget(painel);
        if (painel->layout())
            painel->layout()->addWidget(m_video);
        m_sessao.setCamera(m_camera.get());
        m_sessao.setVideoOutput(m_video);
        QObject::connect(m_video->videoSink(), &QVideoSink::videoFrameChanged, m_video,
                         [this](const QVideoFrame &f) { m_ultimo = f; });
        m_camera->start();
        return m_camera->error() == QCamera::NoError;
    }
    QImage quadro() override { return m_ultimo.isValid() ? m_ultimo.toImage() : QImage(); }
    void desativar() override
    {
        if (m_camera)
            m_camera->stop();
        m_sessao.setVideoOutput(nullptr);
        m_sessao.setCamera(nullptr);
        delete m_video;
        m_video = nullptr;
        m_camera.reset();
    }
    ~FonteQt() override { desativar(); }

private:
    QMediaCaptureSession m_sessao;
    std::unique_ptr<QCamera> m_camera;
    QVideoWidget *m_video = nullptr;
    QVideoFrame m_ultimo;
};

TCamera::Fabrica &fabrica()
{
    static TCamera::Fabrica f;
    return f;
}

} // namespace camera_

TCamera::TCamera(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(320, 240);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
}

TCamera::~TCamera()
{
    setActif(false);
}

void TCamera::setActif(bool on)
{
    if (!on) {
        if (m_fonte)
            m_fonte->desativar();
        m_fonte.reset();
        m_actif = false;
        return;
    }
    if (m_actif)
        return;
    m_fonte = camera_::fabrica() ? camera_::fabrica()() : std::make_unique<camera_::FonteQt>();
    m_actif = true;
    if (!m_fonte || !m_fonte->ativar(this)) {
        setActif(false);
        throw ErroCamera("Nenhuma câmera pôde ser ativada.");
    }
}

void TCamera::CaptureImageDisque()
{
    if (!m_actif || !m_fonte)
        return;
    const QImage q = m_fonte->quadro();
    if (q.isNull())
        throw ErroCamera("A câmera ainda não enviou nenhuma imagem.");
    const QString arquivo = QDir(pasta()).filePath(FichierImage.left(1));
    QFile::remove(arquivo);
    if (!q.convertToFormat(QImage::Format_RGB888).save(arquivo, "BMP"))
        throw ErroCamera("Não foi possível gravar a imagem capturada.");
}

QString TCamera::pasta()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache/brevant");
    const QString p = QDir(base).filePath(QStringLiteral("webcam"));
    QDir().mkpath(p);
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return p;
}

void TCamera::setFabrica(Fabrica fabrica)
{
    camera_::fabrica() = std::move(fabrica);
}
