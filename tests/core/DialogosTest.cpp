// Qt's own dialogs and menus as the programs show them: in Portuguese, and the save dialog
// asking about replacing a file once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "MessageRecorder.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"
#include "ui/Translations.h"

namespace {

QStringList textos(const QList<QAction *> &acoes)
{
    QStringList t;
    for (QAction *a : acoes)
        if (!a->isSeparator())
            t << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    return t;
}

TEST(TextosDoQt, MenusButtonsAndTheFileDialogSpeakPortuguese)
{
    ASSERT_TRUE(ui::installQtTranslations()) << "qtbase_pt_BR is not installed";
    EXPECT_TRUE(ui::installQtTranslations()) << "a second call changes nothing";

    QLineEdit campo(QStringLiteral("texto"));
    std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    const QStringList itens = textos(menu->actions());
    EXPECT_TRUE(itens.contains(QStringLiteral("Copiar"))) << itens.join('|').toStdString();
    EXPECT_TRUE(itens.contains(QStringLiteral("Selecionar tudo"))) << itens.join('|').toStdString();
    EXPECT_FALSE(itens.contains(QStringLiteral("Copy")));

    QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove('&'), QStringLiteral("Salvar"));
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));

    QFileDialog dialogo;
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    auto *procurar = dialogo.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(procurar, nullptr);
    EXPECT_NE(procurar->text(), QStringLiteral("Look in:"));
    EXPECT_TRUE(procurar->text().startsWith(QStringLiteral("Procurar"))) << procurar->text().toStdString();
}

// Answers the real save dialog with `arquivo` and any message box with Yes, recording the
// boxes' texts.
class Responder {
public:
    explicit Responder(const QString &arquivo)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, arquivo] {
            QWidget *m = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                caixas << box->text();
                box->button(QMessageBox::Yes)->click();
            } else if (auto *d = qobject_cast<QFileDialog *>(m); d && d != m_respondido) {
                m_respondido = d;
                d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(arquivo);
                QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            }
        });
        m_timer.start(10);
    }
    QStringList caixas;

private:
    QTimer m_timer;
    QPointer<QFileDialog> m_respondido;
};

TEST(SalvarArquivo, TheSaveDialogAsksAboutReplacingOnlyWhenTheCallerDoesNot)
{
    ui::installQtTranslations();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("vendas.xlsx"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    for (const bool dialogoPergunta : {true, false}) {
        SCOPED_TRACE(dialogoPergunta);
        Responder responder(arquivo);
        const QString escolhido = ui::saveFileName(QStringLiteral("Salvar como"), QStringLiteral("Excel (*.xlsx)"),
                                                   pasta.path(), nullptr, dialogoPergunta);
        EXPECT_EQ(escolhido, arquivo);
        if (dialogoPergunta) {
            ASSERT_EQ(responder.caixas.size(), 1);
            EXPECT_TRUE(responder.caixas[0].contains(QStringLiteral("já existe"))) << responder.caixas[0].toStdString();
        } else {
            EXPECT_TRUE(responder.caixas.isEmpty()) << responder.caixas.join('|').toStdString();
        }
    }
}

TEST(SalvarArquivo, TheSpreadsheetExportAsksItsOwnQuestionOnce)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("vendas.xlsx"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    MessageRecorder mensagens;
    mensagens.answerText(arquivo);
    mensagens.answer(QMessageBox::No);
    EXPECT_TRUE(ui::exportXlsx({{QStringLiteral("A")}, {{1}}}, QStringLiteral("vendas")).isEmpty());
    ASSERT_EQ(mensagens.shown.size(), 2);
    EXPECT_EQ(mensagens.shown[0].kind, ui::Message::SaveFile);
    EXPECT_FALSE(mensagens.shown[0].confirmOverwrite);
    EXPECT_EQ(mensagens.shown[1].text, QStringLiteral("Arquivo %1 já existe. Deseja substituir ?").arg(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
