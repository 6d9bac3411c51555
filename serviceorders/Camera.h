#pragma once

// The webcam panel of the snapshot dialog: shows the live picture of the workstation's camera
// and writes a still frame to disk. The camera itself is reached through FonteVideo: Qt
// Multimedia by default, a source of frames of their own in the tests.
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
    // Starts the live picture inside the panel; false when there is no camera or it fails.
    virtual bool ativar(QWidget *painel) = 0;
    // The latest frame (null when none arrived yet).
    virtual QImage quadro() = 0;
    virtual void desativar() = 0;
};

// An activation or capture that failed.
class ErroCamera : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCamera : public QFrame {
    Q_OBJECT
public:
    explicit TCamera(QWidget *parent = nullptr);
    ~TCamera() override; // deactivates

    QString FichierVideo = QStringLiteral("Video.avi");
    QString FichierImage = QStringLiteral("Imagen.bmp");

    bool Actif() const { return m_actif; }
    // True starts the live picture (ErroCamera when no camera can be started); false stops it.
    void setActif(bool on);

    // Writes the current frame as a bitmap into the working folder, to the file named by the
    // first character of FichierImage ("Imagem.bmp" gives "I"), replacing an older one.
    // Nothing happens while the panel is not active; ErroCamera when no frame came yet.
    void CaptureImageDisque();

    // The working folder of the capture and the snapshot dialog (private to the user).
    static QString pasta();
    // Tests: where the frames come from (an empty function restores Qt Multimedia).
    using Fabrica = std::function<std::unique_ptr<FonteVideo>()>;
    static void setFabrica(Fabrica fabrica);

private:
    std::unique_ptr<FonteVideo> m_fonte;
    bool m_actif = false;
};
