#pragma once

// The webcam panel: shows the live picture of a camera of the workstation, writes a still
// frame to disk or to the clipboard and records video to a file. The camera itself is reached
// through FonteVideo: Qt Multimedia by default, a source of frames of their own in the tests.
// The capture driver's own dialogs (format, source, display, compression) have no
// counterpart here.
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

// What the panel needs of a camera.
class FonteVideo {
public:
    virtual ~FonteVideo() = default;
    // Connects the camera of that index (the driver); false when there is none.
    virtual bool conectar(int dispositivo) { Q_UNUSED(dispositivo) return true; }
    // The connected camera's description.
    virtual QString descricao() const { return QString(); }
    // Starts the live picture inside the panel; false when it fails.
    virtual bool ativar(QWidget *painel) = 0;
    // The latest frame (null when none arrived yet).
    virtual QImage quadro() = 0;
    virtual void desativar() = 0;
    // The picture scaled to the panel (true) or in its own proportions.
    virtual void esticar(bool sim) { Q_UNUSED(sim) }
    // Starts recording to the file at that frame rate; false when it cannot start.
    virtual bool gravar(const QString &arquivo, int quadrosPorSegundo)
    {
        Q_UNUSED(arquivo) Q_UNUSED(quadrosPorSegundo) return false;
    }
    virtual void parar() {}

    // What the source tells the panel: a new frame, the length recorded so far, an error,
    // and that recording started or ended.
    std::function<void()> aoQuadro;
    std::function<void(qint64 milissegundos)> aoDuracao;
    std::function<void(int codigo, const QString &texto)> aoErro;
    std::function<void(bool gravando)> aoGravando;
};

// An activation or capture that failed.
class ErroCamera : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCamera : public QFrame {
    Q_OBJECT
public:
    // Status numbers of the OnStatus event: recording started, recording ended.
    static constexpr int CapturaIniciada = 300;
    static constexpr int CapturaEncerrada = 301;
    // OnControl: the capture is about to start.
    static constexpr int ControlePreparo = 1;

    explicit TCamera(QWidget *parent = nullptr);
    ~TCamera() override; // deactivates

    QString FichierVideo = QStringLiteral("Video.avi");
    QString FichierImage = QStringLiteral("Imagen.bmp");

    // Settings, kept whether the panel is active or not and applied when they can be.
    bool Overlay = false;         // no overlay here: kept only
    int FramesPreview = 15;       // kept only: the live picture shows what the camera sends
    bool HiloAparte = true;       // kept only: capture never blocks the screen
    int lmageDevice = 0;          // index of the camera among the workstation's cameras
    int FramesCaptura() const { return m_quadros; }
    void setFramesCaptura(int quadrosPorSegundo);
    bool StrechView() const { return m_esticar; }
    void setStrechView(bool sim);
    // The time limit of a video capture: on, and its seconds.
    bool TiempoActivado = false;
    int Secondes = 0;

    bool Actif() const { return m_actif; }
    // True connects the camera lmageDevice and starts the live picture: ErroCamera
    // "Putain ! Il est encore planté ce bordel !" when there is no such camera, "Ah merde !
    // Pas de connection !" when its picture cannot start. False stops it.
    void setActif(bool on);
    // The connected camera's description; "No hay driver" until one is connected.
    QString VideoDriverNombre() const { return m_driver; }
    // A video capture is running.
    bool Grabando() const { return m_gravando; }

    // Writes the current frame as a bitmap into the working folder, to the file named by the
    // first character of FichierImage ("Imagem.bmp" gives "I"), replacing an older one.
    // Nothing happens while the panel is not active; ErroCamera when no frame came yet.
    void CaptureImageDisque();
    // Copies the current frame to the clipboard (nothing while inactive; ErroCamera when no
    // frame came yet).
    void GrabarImagenPortaPapeles();
    // Records video into FichierVideo (in the working folder unless a full path); a file that
    // cannot be written is told as "<driver>: Error en capFileSetCaptureFile" and the capture
    // starts anyway. Stops by StopVideo or at the time limit.
    void CaptureVideoDisque();
    // Runs a capture without a file: its frames reach OnVideoStream only.
    void CaptureVideoSansDisque();
    void StopVideo();

    // The working folder of the capture and the snapshot dialog (private to the user).
    static QString pasta();
    // Tests: where the frames come from (an empty function restores Qt Multimedia).
    using Fabrica = std::function<std::unique_ptr<FonteVideo>()>;
    static void setFabrica(Fabrica fabrica);

signals:
    void OnFrame(const QImage &quadro);       // each frame of the live picture
    void OnVideoStream(const QImage &quadro); // each frame while a capture runs
    void OnError(int id, const QString &texto);
    void OnStatus(int id, const QString &texto);
    void OnControl(int estado);

private:
    QImage quadroatual();
    void gravando(bool sim);
    void quadrochegou();
    std::unique_ptr<FonteVideo> m_fonte;
    QString m_driver = QStringLiteral("No hay driver");
    bool m_actif = false;
    bool m_gravando = false;
    bool m_semarquivo = false;
    QElapsedTimer m_relogio; // the length of a capture without a file
    int m_quadros = 15;
    bool m_esticar = true;
};
