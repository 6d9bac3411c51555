/*
 * Shows a camera inside a frame widget and captures still images or video from it. TCamera holds
 * the state and the limits, while a FonteVideo does the device work and reports back through
 * callbacks; FonteQt is used unless a factory supplies another source. setActif(true) has to
 * succeed before anything can be captured. Video runs either into a file written by the source or
 * without a file, where frames are only passed on as signals, and in both cases gravando is the
 * one place that changes the recording state and announces it.
 */
#include "Camera.h"

#include <QApplication>
#include <QCamera>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaRecorder>
#include <QMetaMethod>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "ui/Messages.h"

namespace camera_ {

// A camera of the workstation through Qt Multimedia.
class FonteQt : public FonteVideo {
public:
    // Only chooses the device; the camera is opened later by ativar. With two cameras present, 0
    // and 1 are accepted and other numbers return false.
    bool conectar(int dispositivo) override
    {
        const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
        if (dispositivo < 0 || dispositivo >= cameras.size())
            return false;
        m_dispositivo = cameras.at(dispositivo);
        return true;
    }
    QString descricao() const override { return m_dispositivo.description(); }
    // Builds the camera, the video widget and the capture session, then starts the camera. A false
    // return may leave some of these in place; setActif answers it by calling desativar.
    bool ativar(QWidget *painel) override
    {
        if (m_dispositivo.isNull())
            return false;
        m_camera = std::make_unique<QCamera>(m_dispositivo);
        if (m_camera->error() != QCamera::NoError)
            return false;
        m_video = new QVideoWidget(painel);
        m_video->setAspectRatioMode(m_esticar ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
        if (painel->layout())
            painel->layout()->addWidget(m_video);
        m_sessao.setCamera(m_camera.get());
        m_sessao.setVideoOutput(m_video);
        m_sessao.setRecorder(&m_gravador);
        // These connections use m_video as their context object, so deleting it in desativar also
        // ends them, although the recorder itself lives on.
        QObject::connect(m_video->videoSink(), &QVideoSink::videoFrameChanged, m_video, [this](const QVideoFrame &f) {
            m_ultimo = f;
            if (aoQuadro)
                aoQuadro();
        });
        QObject::connect(&m_gravador, &QMediaRecorder::durationChanged, m_video, [this](qint64 ms) {
            if (aoDuracao)
                aoDuracao(ms);
        });
        QObject::connect(&m_gravador, &QMediaRecorder::errorOccurred, m_video,
                         [this](QMediaRecorder::Error e, const QString &texto) {
                             if (aoErro)
                                 aoErro(int(e), texto);
                         });
        QObject::connect(&m_gravador, &QMediaRecorder::recorderStateChanged, m_video,
                         [this](QMediaRecorder::RecorderState s) {
                             if (aoGravando)
                                 aoGravando(s == QMediaRecorder::RecordingState);
                         });
        m_camera->start();
        return m_camera->error() == QCamera::NoError;
    }
    // Returns a null image until the first frame has arrived, which quadroatual reports as an
    // error.
    QImage quadro() override { return m_ultimo.isValid() ? m_ultimo.toImage() : QImage(); }
    // The choice is remembered when no video widget exists yet, and ativar applies it on creating
    // one.
    void esticar(bool sim) override
    {
        m_esticar = sim;
        if (m_video)
            m_video->setAspectRatioMode(sim ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
    }
    // Location and frame rate have to be set before record(). The result covers only errors known
    // at once; later ones arrive through aoErro.
    bool gravar(const QString &arquivo, int quadrosPorSegundo) override
    {
        if (!m_camera)
            return false;
        m_gravador.setOutputLocation(QUrl::fromLocalFile(arquivo));
        m_gravador.setVideoFrameRate(quadrosPorSegundo);
        m_gravador.record();
        return m_gravador.error() == QMediaRecorder::NoError;
    }
    void parar() override { m_gravador.stop(); }
    // Stops the recorder before the camera that feeds it, then detaches the session from its parts
    // before they are destroyed. It can be called repeatedly, which matters because
    // setActif(false) calls it and the destructor then calls it again.
    void desativar() override
    {
        if (m_gravador.recorderState() != QMediaRecorder::StoppedState)
            m_gravador.stop();
        if (m_camera)
            m_camera->stop();
        m_sessao.setRecorder(nullptr);
        m_sessao.setVideoOutput(nullptr);
        m_sessao.setCamera(nullptr);
        delete m_video;
        m_video = nullptr;
        m_camera.reset();
    }
    ~FonteQt() override { desativar(); }

private:
    QCameraDevice m_dispositivo;
    QMediaCaptureSession m_sessao;
    QMediaRecorder m_gravador;
    std::unique_ptr<QCamera> m_camera;
    QVideoWidget *m_video = nullptr;
    QVideoFrame m_ultimo;
    bool m_esticar = true;
};

// A function-local static exists from its first use, so a factory can be registered at any point
// of program start. It is returned by reference because setFabrica assigns through it.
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
    // The source adds its video widget to this layout, so without it the picture would not be
    // resized with the frame.
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
}

// The source's callbacks hold this object's pointer, so the source is shut down before the members
// go away.
TCamera::~TCamera()
{
    setActif(false);
}

// Values below 1 are raised to 1, so 0 or -5 both give one frame per second.
void TCamera::setFramesCaptura(int quadrosPorSegundo)
{
    m_quadros = qMax(1, quadrosPorSegundo); // takes effect at the next capture
}

void TCamera::setStrechView(bool sim)
{
    m_esticar = sim;
    if (m_fonte)
        m_fonte->esticar(sim);
}

// Switching off ends a running capture first, while the source still exists, and is harmless when
// already off. Switching on while active does nothing. A failed start is fully undone before
// ErroCamera is thrown, so the object is then inactive and can be tried again.
void TCamera::setActif(bool on)
{
    if (!on) {
        if (m_gravando)
            StopVideo();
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
    if (!m_fonte || !m_fonte->conectar(lmageDevice)) {
        setActif(false);
        throw ErroCamera("Putain ! Il est encore planté ce bordel !");
    }
    m_driver = m_fonte->descricao();
    // The callbacks are installed before ativar, so reports made while the camera is starting are
    // not lost.
    m_fonte->aoQuadro = [this] { quadrochegou(); };
    m_fonte->aoDuracao = [this](qint64 ms) {
        // Time limit for recordings to a file, measured by the recorder's own duration: with
        // Secondes at 10, the capture stops at the first report of 10000 ms or more. The value is
        // widened before multiplying so that large limits do not overflow int.
        if (m_gravando && TiempoActivado && Secondes > 0 && ms >= qint64(Secondes) * 1000)
            StopVideo();
    };
    m_fonte->aoErro = [this](int codigo, const QString &texto) { emit OnError(codigo, texto); };
    // Recorder reports are ignored during a capture without a file, because its start and end are
    // set directly.
    m_fonte->aoGravando = [this](bool sim) {
        if (!m_semarquivo)
            gravando(sim);
    };
    m_fonte->esticar(m_esticar);
    if (!m_fonte->ativar(this)) {
        setActif(false);
        throw ErroCamera("Ah merde ! Pas de connection !");
    }
}

// An inactive camera gives a null image, which callers treat as nothing to do; an active one that
// has not delivered a frame throws.
QImage TCamera::quadroatual()
{
    if (!m_actif || !m_fonte)
        return QImage();
    const QImage q = m_fonte->quadro();
    if (q.isNull())
        throw ErroCamera("A câmera ainda não enviou nenhuma imagem.");
    return q;
}

void TCamera::CaptureImageDisque()
{
    const QImage q = quadroatual();
    if (q.isNull())
        return;
    const QString arquivo = QDir(pasta()).filePath(FichierImage.left(1));
    QFile::remove(arquivo);
    // Conversion to RGB888 drops any alpha channel. The format is named explicitly, so the file
    // extension plays no part.
    if (!q.convertToFormat(QImage::Format_RGB888).save(arquivo, "BMP"))
        throw ErroCamera("Não foi possível gravar a imagem capturada.");
}

void TCamera::GrabarImagenPortaPapeles()
{
    const QImage q = quadroatual();
    if (!q.isNull())
        QApplication::clipboard()->setImage(q);
}

void TCamera::CaptureVideoDisque()
{
    if (!m_actif || !m_fonte || m_gravando)
        return;
    const QString arquivo = QDir(pasta()).filePath(FichierVideo);
    // Tests that the file can be written before recording starts. Append mode keeps the content of
    // an existing file, and a file created only by the test is removed again.
    QFile teste(arquivo);
    const bool existia = teste.exists();
    if (!teste.open(QIODevice::WriteOnly | QIODevice::Append))
        ui::error(QStringLiteral("ERRO"), m_driver + QStringLiteral(": Error en capFileSetCaptureFile"), this);
    teste.close();
    if (!existia)
        teste.remove();
    // Set before the source starts, since aoGravando reads it. The recording state is not changed
    // here; it follows when the source reports that it is recording.
    m_semarquivo = false;
    emit OnControl(ControlePreparo);
    if (!m_fonte->gravar(arquivo, m_quadros))
        emit OnError(0, m_driver + QStringLiteral(": Error en capFileSetCaptureFile"));
}

// No recorder takes part: frames go out through OnVideoStream as they arrive, and m_relogio
// measures the time for the limit checked in quadrochegou.
void TCamera::CaptureVideoSansDisque()
{
    if (!m_actif || !m_fonte || m_gravando)
        return;
    m_semarquivo = true;
    emit OnControl(ControlePreparo);
    m_relogio.start();
    gravando(true);
}

// Without a file there is no recorder to stop, so only the state changes. With one, the source may
// already have reported the end during parar; the second gravando(false) then has no effect.
void TCamera::StopVideo()
{
    if (!m_fonte || !m_gravando)
        return;
    if (m_semarquivo) {
        m_semarquivo = false;
        gravando(false);
        return;
    }
    m_fonte->parar();
    // a source that reports no end of its own has stopped all the same
    gravando(false);
}

// Repeated reports of the same state are dropped, so OnStatus is emitted once per change. The flag
// is updated before the signal, so a handler that calls back into the camera sees the new state.
void TCamera::gravando(bool sim)
{
    if (m_gravando == sim)
        return;
    m_gravando = sim;
    emit OnStatus(sim ? CapturaIniciada : CapturaEncerrada,
                  sim ? QStringLiteral("Captura de vídeo iniciada.") : QStringLiteral("Captura de vídeo encerrada."));
}

void TCamera::quadrochegou()
{
    // Turning a frame into an image costs time, so it is done only when someone listens. A
    // listener on OnVideoStream alone counts only during a capture.
    const bool quer = isSignalConnected(QMetaMethod::fromSignal(&TCamera::OnFrame))
                      || (m_gravando && isSignalConnected(QMetaMethod::fromSignal(&TCamera::OnVideoStream)));
    if (quer) {
        const QImage q = m_fonte->quadro();
        emit OnFrame(q);
        if (m_gravando)
            emit OnVideoStream(q);
    }
    // Checked as frames arrive, so a limit of 5 seconds ends the capture at the first frame from
    // 5000 ms on, and not while no frames come.
    if (m_gravando && m_semarquivo && TiempoActivado && Secondes > 0 && m_relogio.elapsed() >= qint64(Secondes) * 1000)
        StopVideo();
}

// Creates the capture folder when needed and returns its path. Permissions are applied on every
// call, so an existing folder is also limited to its owner.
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

// Affects the next activation; a camera already running keeps its source. An empty function brings
// back FonteQt.
void TCamera::setFabrica(Fabrica fabrica)
{
    camera_::fabrica() = std::move(fabrica);
}
