#pragma once

// "Imagens da OS": the attachments of the current service order (DM_OS->OSImagensQuery, opened
// by the caller on the order's rows): pictures and other files copied into the company's
// attachments folder, CONFIG.DIRETORIOANEXOS + "arq_oss", each named by the order's NORDEM,
// "-", the attachment's key and its extension. Files added here are filed at once (their
// rows committed in the shared transaction, apart from the order being edited); a webcam
// snapshot goes with the order's own save.
#include <QDialog>

#include "ui/DBControls.h"

class QLabel;
class QPushButton;

// The attachments folder of the current company (empty when the setting is empty).
QString pastaanexosos();
// The attachment's file in that folder; empty when the number or the extension holds "/",
// "\" or "..", so that no stored value can lead outside the folder.
QString arquivoanexoos(const QString &nordem, qint64 id, const QString &extensao);

class TOSImagensForm : public QDialog {
    Q_OBJECT
public:
    explicit TOSImagensForm(QWidget *parent = nullptr);

    ui::DBGrid *grid;
    QLabel *img_preview, *lb_usuario;
    QPushButton *bt_webcam, *bt_imagem, *bt_arquivo, *bt_descricao, *bt_excluir, *bt_visualizar;

    void previsualizar();
    // "Imagem do Computador" (imagem) or "Arquivos do Computador".
    void adicionar(bool imagem);
    void bt_webcamClick();
    void bt_descricaoClick();
    void bt_excluirClick();
    void bt_visualizarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostrar(const QImage &imagem);
    // The current row's file (empty when it has none or its name is refused).
    QString arquivoatual() const;
    // Reopens the attachments, on the row of that key.
    void reabrir(qint64 id);
    QImage m_imagem;
};

extern TOSImagensForm *OSImagensForm;
