// The service-order periphery on real database files: the customer's equipment picker, the
// attachments with their files and the webcam snapshot, and the batch openings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include "AmbienteOS.h"
#include "Camera.h"
#include "CadOSMulti.h"
#include "CadOSMultiContratos.h"
#include "DM.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "OSImagens.h"
#include "TelasOS.h"
#include "WebCam.h"
#include "db/DocumentTransaction.h"
#include "ui/AbrirTela.h"
#include "ui/DBControls.h"
#include "ui/FormBusca.h"

namespace {

// Loads one order into the shared DM_OS dataset that the screens work on. The dataset is closed
// first because its SQL and parameter are replaced; a test has to call this before it opens a
// screen that reads the current order.
void abrirordem(qint64 id)
{
    db::Dataset *os = DM_OS->OSQuery;
    os->close();
    os->setSQL("select * from ORDEMSERVICO where IDORDEM = :id");
    os->setParam("id", id);
    os->open();
}

// ------------------------------------------------------------ equipment picker

class Equipamentos : public testing::Test {
protected:
    AmbienteOS amb;

    // Customer 0002 has an item with the same code 0007 and a similar description, so a search
    // that ignored the customer would show one row too many. The descriptions mix upper and lower
    // case to exercise the comparison.
    void SetUp() override
    {
        const char *linhas[][6] = {
            {"0001", "0007", "Impressora HP", "SN-1", "220", "HP"},
            {"0001", "0017", "NOTEBOOK dell", "SN-2", "", ""},
            {"0001", "0020", "impressora epson", "ABC", "110", "EPSON"},
            {"0002", "0007", "IMPRESSORA DO OUTRO", "SN-9", "220", "HP"},
        };
        for (const auto &l : linhas)
            amb.exec("insert into EQUIPCLI (IDEQUIPCLI, CODCLI, CODIGO, DESCRICAO, NSERIE, VOLTAGEM, MARCA, EMPRESA) "
                     "values (gen_id(GEN_EQUIPCLI_ID, 1), :c, :k, :d, :n, :v, :m, 1)",
                     {{"c", l[0]}, {"k", l[1]}, {"d", l[2]}, {"n", l[3]}, {"v", l[4]}, {"m", l[5]}});
        abrirordem(amb.ordem("000001"));
        // The order is left in edit mode because the picker writes into the current record. The
        // two old values make it visible whether a field was overwritten or left alone.
        DM_OS->OSQuery->edit();
        DM_OS->OSQuery->setValue("MARCA", "ANTIGA");
        DM_OS->OSQuery->setValue("VOLTS", "110");
    }
    // Runs the picker for the customer; acao works on it.
    void buscar(const QString &codcli, const std::function<void(ui::FormBusca &)> &acao)
    {
        // The handler must be in place before the screen opens, since opening a modal dialog
        // blocks until it closes. The cast holds because the screen name below opens a FormBusca.
        DialogoModal d([&](QDialog &dlg) { acao(static_cast<ui::FormBusca &>(dlg)); });
        // The customer reaches the picker as a dynamic property rather than through a constructor
        // argument.
        ASSERT_TRUE(ui::abrirtela("TBuscaEquipForm", [&](QDialog &f) { f.setProperty("codcli", codcli); }));
        // Without this check a dialog that never appeared would skip the expectations inside acao
        // and the test would still pass.
        ASSERT_TRUE(d.abriu());
    }
    // Reads the dataset behind the form, in its own order, so the result does not depend on how
    // the grid draws it.
    static QStringList linhas(ui::FormBusca &f)
    {
        QStringList l;
        for (int r = 0; r < f.BuscaQuery->recordCount(); ++r)
            l << f.BuscaQuery->valueAt(r, "CODIGO").toString();
        return l;
    }
};

TEST_F(Equipamentos, SearchesTheCustomersEquipmentByKind)
{
    // An empty text lists all of the customer's items. Descriptions match regardless of case, and
    // a code matches on a part of it: "7" finds 0007 and 0017 but not 0020.
    const struct {
        const char *tipo, *texto;
        QStringList codigos;
    } casos[] = {
        {"Descrição", "", {"0007", "0017", "0020"}},
        {"Descrição", "impressora", {"0007", "0020"}},
        {"Código", "7", {"0007", "0017"}},
        {"Nº de Serie", "ABC", {"0020"}},
    };
    buscar("0001", [&](ui::FormBusca &f) {
        EXPECT_EQ(linhas(f), (QStringList{"0007", "0017", "0020"})); // searched on show
        for (const auto &c : casos) {
            SCOPED_TRACE(c.texto);
            f.cb_pesquisa->setCurrentText(c.tipo);
            f.ed_pesquisa->setText(c.texto);
            f.bt_pesquisar->click();
            EXPECT_EQ(linhas(f), c.codigos);
        }
    });
}

TEST_F(Equipamentos, OkCopiesTheEquipmentIntoTheOrderEmptyValuesIncluded)
{
    buscar("0001", [](ui::FormBusca &f) {
        // The search narrows the list to one row, so OK has an unambiguous current record to copy.
        f.ed_pesquisa->setText("NOTEBOOK");
        f.bt_pesquisar->click();
        f.bt_ok->click();
        EXPECT_FALSE(f.isVisible());
    });
    db::Dataset *os = DM_OS->OSQuery;
    EXPECT_EQ(os->asString("DESCRICAO"), "NOTEBOOK dell");
    EXPECT_EQ(os->asString("NSERIE"), "SN-2");
    // The notebook has no voltage and no brand, so 110 and ANTIGA must be replaced by empty text;
    // keeping them would mix two devices in one order.
    EXPECT_EQ(os->asString("VOLTS"), "");
    EXPECT_EQ(os->asString("MARCA"), "");
}

TEST_F(Equipamentos, CustomerWithoutEquipmentShowsNothingAndOkStays)
{
    buscar("0099", [](ui::FormBusca &f) {
        EXPECT_EQ(f.BuscaQuery->recordCount(), 0);
        // With no current record there is nothing to copy, so OK neither closes the picker nor
        // touches the order.
        f.bt_ok->click();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(DM_OS->OSQuery->asString("MARCA"), "ANTIGA");
}

// ------------------------------------------------------------ attachments and webcam

// A camera that hands in a fixed frame, or none at all, and records into a list of what it
// was asked.
class CameraDeTeste : public FonteVideo {
public:
    // The two switches choose which step fails: existe = false makes conectar refuse, liga = false
    // lets it connect and then makes ativar refuse.
    explicit CameraDeTeste(bool liga, bool existe = true) : m_liga(liga), m_existe(existe) {}
    // Only device 0 exists, so asking for another index fails like an absent camera.
    bool conectar(int dispositivo) override { return m_existe && dispositivo == 0; }
    QString descricao() const override { return "Câmera de teste"; }
    bool ativar(QWidget *) override { return m_liga; }
    QImage quadro() override
    {
        // The size is what the tests recognise the frame by: 320 wide in the video event and 320 x
        // 240 in the clipboard and the saved file.
        QImage q(320, 240, QImage::Format_RGB32);
        q.fill(Qt::red);
        return q;
    }
    void desativar() override {}
    bool gravar(const QString &arquivo, int quadros) override
    {
        // Only the file name is noted, since the folder depends on the machine. The start is then
        // reported before gravar returns, so the tests need no event loop to see it.
        pedidos << QString("gravar %1 %2").arg(QFileInfo(arquivo).fileName()).arg(quadros);
        aoGravando(true);
        return true;
    }
    void parar() override
    {
        pedidos << "parar";
        aoGravando(false);
    }
    // Holds the recording requests only, in call order; frames, activation and deactivation leave
    // no entry.
    QStringList pedidos;

private:
    bool m_liga, m_existe;
};

// Gives each test its own attachment folder and an order 000123 with an open attachment list. A
// test queues the answers to the coming dialogs, drives the screen through tela, and then checks
// both sides of an attachment: the file in arq_oss and the row in OSIMAGENS.
class Anexos : public testing::Test {
protected:
    AmbienteOS amb;
    // The folder and the files in it disappear with the fixture.
    QTemporaryDir dir;
    qint64 idordem = 0;

    void SetUp() override
    {
        amb.config({{"DIRETORIOANEXOS", dir.path()}});
        idordem = amb.ordem("000123");
        abrirordem(idordem);
        abrirAnexos();
    }
    // The camera factory is static, so it would outlive the test; resetting it keeps a test camera
    // out of the next one.
    void TearDown() override { TCamera::setFabrica({}); }
    // Kept apart from SetUp because the snapshot test has to open the list again under its own
    // transaction.
    void abrirAnexos()
    {
        db::Dataset *img = DM_OS->OSImagensQuery;
        img->close();
        img->setSQL("select * from OSIMAGENS where IDORDEM = :idordem");
        img->setParam("idordem", idordem);
        img->open();
    }
    void tela(const std::function<void(TOSImagensForm &)> &acao)
    {
        DialogoModal d([&](QDialog &dlg) { acao(static_cast<TOSImagensForm &>(dlg)); });
        ASSERT_TRUE(ui::abrirtela("TOSImagensForm"));
        ASSERT_TRUE(d.abriu());
    }
    // The path the screen is expected to use: the arq_oss subfolder of the configured directory.
    QString arquivo(const QString &nome) const { return QDir(dir.path()).filePath("arq_oss/" + nome); }
    // Writes a small JPEG under the given name. The format is passed explicitly, so a name such as
    // laudo.pdf works too, with JPEG content behind it.
    QString origem(const QString &nome)
    {
        const QString p = QDir(dir.path()).filePath(nome);
        QImage q(40, 30, QImage::Format_RGB32);
        q.fill(Qt::blue);
        q.save(p, "JPG");
        return p;
    }
};

TEST_F(Anexos, PictureIsCopiedUnderTheOrderNumberAndKeyAndFiledAtOnce)
{
    // The next key is then 7, which makes the file name 000123-7.JPG predictable.
    amb.exec("set generator GEN_OSIMAGENS_ID to 6");
    const QString foto = origem("foto.JPG");
    // Answers are consumed in the order the screen asks: the description first, the path second.
    amb.mensagens.answerText("FOTO DA PLACA");
    amb.mensagens.answerText(foto);
    tela([&](TOSImagensForm &f) {
        f.bt_imagem->click();
        EXPECT_TRUE(f.img_preview->pixmap().isNull()); // capitals are not previewed
    });
    EXPECT_TRUE(QFile::exists(arquivo("000123-7.JPG")));
    // The row is read as other connections see it, so it has to be committed by now, without any
    // save of the order. The extension keeps its dot and its capitals.
    EXPECT_EQ(amb.lerfora("select EXTENSAO || '|' || DESCRICAO || '|' || USUARIO from OSIMAGENS where IDOSIMAGENS = 7")
                  .toString(),
              ".JPG|FOTO DA PLACA|ADMIN");
    EXPECT_EQ(amb.mensagens.last().text, "OK");

    EXPECT_EQ(arquivoanexoos("000123", 7, ".JPG"), arquivo("000123-7.JPG"));
    // An extension that holds a separator or a parent reference gives an empty path instead of one
    // outside the folder; the order number is held to the same rule below.
    for (const char *ext : {"../x", "/x", "\\x", ".."})
        EXPECT_EQ(arquivoanexoos("000123", 7, ext), QString()) << ext;
    EXPECT_EQ(arquivoanexoos("../000123", 7, ".jpg"), QString());
}

TEST_F(Anexos, FailedCopyLeavesNoRowAndNamesBothPaths)
{
    // Neither level of this directory exists, so the copy has no place to go.
    amb.config({{"DIRETORIOANEXOS", QDir(dir.path()).filePath("falta/ainda")}});
    const QString doc = origem("laudo.pdf");
    amb.mensagens.answerText("LAUDO");
    amb.mensagens.answerText(doc);
    tela([](TOSImagensForm &f) { f.bt_arquivo->click(); });
    // The prefix stops before the key, which this test does not fix.
    const QString alvo = QDir(dir.path()).filePath("falta/ainda/arq_oss/000123-");
    ASSERT_FALSE(amb.mensagens.shown.isEmpty());
    EXPECT_TRUE(amb.mensagens.last().text.startsWith("Erro ao copiar " + doc + " para " + alvo))
        << amb.mensagens.last().text.toStdString();
    // A row left behind in the open transaction would be invisible to the outside reader.
    // Committing first brings it out, so a count of 0 means that none was left.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(amb.lerfora("select count(*) from OSIMAGENS").toInt(), 0);
}

TEST_F(Anexos, EmptyDescriptionEndsBeforeAnyDialogAndDeletionRemovesTheFile)
{
    amb.mensagens.answerText("");
    tela([](TOSImagensForm &f) { f.bt_arquivo->click(); });
    // One message of kind Input means that the file dialog was never reached.
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.shown[0].kind, ui::Message::Input);

    // The recorder still holds the first half's message; it is emptied before the second half.
    amb.mensagens.shown.clear();
    const QString foto = origem("peca.jpg");
    amb.mensagens.answerText("PECA");
    amb.mensagens.answerText(foto);
    amb.mensagens.answer(QMessageBox::Yes); // "OK" message
    amb.mensagens.answer(QMessageBox::Yes); // the deletion
    tela([&](TOSImagensForm &f) {
        f.bt_imagem->click();
        // With the extension in lower case the picture is previewed, unlike the .JPG of the
        // earlier test.
        EXPECT_FALSE(f.img_preview->pixmap().isNull());
        // Deletes the attachment that was just added, which is the current row; file and row must
        // both go.
        f.bt_excluir->click();
    });
    EXPECT_EQ(QDir(QDir(dir.path()).filePath("arq_oss")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(amb.lerfora("select count(*) from OSIMAGENS").toInt(), 0);
}

TEST_F(Anexos, WebcamWithoutCameraTellsTheUser)
{
    // The camera connects but cannot be switched on, so the error arises as the webcam screen
    // opens.
    TCamera::setFabrica([] { return std::make_unique<CameraDeTeste>(false); });
    amb.mensagens.answer(QMessageBox::Ok);
    tela([](TOSImagensForm &f) {
        // This watcher is for the dialog that opens on top of the attachment screen. It has to be
        // created before the click, because the click returns only when the webcam dialog has
        // closed.
        DialogoModal cam([](QDialog &w) { w.findChild<QPushButton *>("bt_confirmar")->click(); });
        f.bt_webcam->click();
        EXPECT_TRUE(cam.abriu());
    });
    // The size is checked before index 0 is used; value(1) further down gives an empty message
    // when there is no second one.
    ASSERT_GE(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.shown[0].text, "Ocorreu um erro ao tentar ativar a WebCam.\nCertifique-se de que a câmera "
                                           "esteja conectada e configurada corretamente.");
    EXPECT_EQ(amb.mensagens.shown[0].title, "ERRO");
    EXPECT_EQ(amb.mensagens.shown.value(1).text, "Capture uma imagem antes de confirmar.");
    // Confirming without a captured frame must not leave an attachment row.
    EXPECT_EQ(DM_OS->OSImagensQuery->recordCount(), 0);
}

TEST_F(Anexos, SnapshotIsFiledAsBitmapAndCommittedWithTheOrder)
{
    TCamera::setFabrica([] { return std::make_unique<CameraDeTeste>(true); });
    // Order and attachments share one document here, so their rows are committed together by save
    // and not by the screen.
    db::DocumentTransaction doc(DM->Database, {DM_OS->OSQuery, DM_OS->OSImagensQuery});
    // The list is opened again after doc has taken the dataset and before the screen adds to it.
    abrirAnexos();
    // An empty text does not stop a snapshot from being filed, whereas it ends the choice of a
    // file.
    amb.mensagens.answerText("");
    QString arq;
    tela([&](TOSImagensForm &f) {
        DialogoModal cam([&](QDialog &dlg) {
            auto &w = static_cast<TWebcamForm &>(dlg);
            w.bt_capturar->click();
            // The frame is enlarged for display only; the saved picture below still has the
            // camera's 320 x 240.
            EXPECT_EQ(w.exibicao.size(), QSize(640, 480));
            w.bt_confirmar->click();
            // Copied out while the dialog exists, for the comparison after it has closed.
            arq = w.arquivo;
        });
        f.bt_webcam->click();
        EXPECT_TRUE(cam.abriu());
        EXPECT_FALSE(f.img_preview->pixmap().isNull());
    });
    const qint64 id = DM_OS->OSImagensQuery->asInteger("IDOSIMAGENS");
    ASSERT_GT(id, 0);
    EXPECT_EQ(arq, arquivo(QString("000123-%1.bmp").arg(id)));
    QImage salvo(arq, "BMP");
    EXPECT_EQ(salvo.size(), QSize(320, 240));
    // The intermediate picture in the camera's folder is gone once the snapshot is filed.
    EXPECT_FALSE(QFile::exists(QDir(TCamera::pasta()).filePath("I.bmp")));
    // The file is already on disk while its row still waits for the document: nothing is visible
    // outside until save.
    EXPECT_EQ(amb.lerfora("select count(*) from OSIMAGENS").toInt(), 0);
    doc.save();
    EXPECT_EQ(amb.lerfora("select EXTENSAO from OSIMAGENS").toString(), ".bmp");
}

// Drives one TCamera through an inactive phase, a recording to a file, a capture without a file,
// an unwritable file and the two activation errors. The test plays the device itself by calling
// the source's callbacks, so frames and elapsed time arrive exactly when it says.
TEST(Camera, CopiesAFrameRecordsVideoWithItsSettingsStopsAndRaisesItsEvents)
{
    CameraDeTeste *fonte = nullptr;
    TCamera::setFabrica([&fonte] {
        auto f = std::make_unique<CameraDeTeste>(true);
        // The camera owns the source; this plain pointer is only good while the camera keeps it.
        fonte = f.get();
        return f;
    });
    // There is no fixture here, so the test needs its own recorder to catch the messages of the
    // camera.
    MessageRecorder mensagens;
    TCamera cam;
    EXPECT_EQ(cam.VideoDriverNombre(), "No hay driver");
    // settings given before activation hold once it is active
    cam.setFramesCaptura(30);
    cam.TiempoActivado = true;
    // The limit is in seconds while aoDuracao reports milliseconds, so the recording ends at 2000.
    cam.Secondes = 2;
    QStringList eventos;
    // All three signals write into one list, which lets the test compare their order and not only
    // their number.
    QObject::connect(&cam, &TCamera::OnStatus, [&](int id, const QString &) { eventos << QString("status %1").arg(id); });
    QObject::connect(&cam, &TCamera::OnControl, [&](int e) { eventos << QString("controle %1").arg(e); });
    QObject::connect(&cam, &TCamera::OnVideoStream, [&](const QImage &q) { eventos << QString("video %1").arg(q.width()); });
    cam.GrabarImagenPortaPapeles(); // inactive: nothing
    cam.CaptureVideoDisque();
    EXPECT_TRUE(eventos.isEmpty());

    cam.setActif(true);
    ASSERT_NE(fonte, nullptr);
    EXPECT_EQ(cam.VideoDriverNombre(), "Câmera de teste");
    // Emptied first, so that the picture found afterwards can only come from the call below.
    QApplication::clipboard()->clear();
    cam.GrabarImagenPortaPapeles();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(320, 240));

    cam.CaptureVideoDisque();
    EXPECT_TRUE(cam.Grabando());
    // The frame rate set before activation has reached the source, together with the default file
    // name.
    EXPECT_EQ(fonte->pedidos, QStringList({"gravar Video.avi 30"}));
    fonte->aoQuadro();
    // One millisecond short of the limit goes on; reaching 2000 exactly is enough to stop.
    fonte->aoDuracao(1999);
    EXPECT_TRUE(cam.Grabando()) << "under the time limit";
    fonte->aoDuracao(2000);
    EXPECT_FALSE(cam.Grabando()) << "stopped at the time limit";
    EXPECT_EQ(fonte->pedidos, QStringList({"gravar Video.avi 30", "parar"}));
    // The sequence is control, start, the one frame with its width, then stop. The stop status
    // comes although StopVideo was never called, because the time limit ended the recording.
    EXPECT_EQ(eventos, QStringList({"controle 1", "status 300", "video 320", "status 301"}));

    // without a file: frames go to the event only, and StopVideo ends it
    eventos.clear();
    fonte->pedidos.clear();
    // With the limit off, only StopVideo can end this capture.
    cam.TiempoActivado = false;
    cam.CaptureVideoSansDisque();
    fonte->aoQuadro();
    EXPECT_TRUE(cam.Grabando());
    cam.StopVideo();
    EXPECT_FALSE(cam.Grabando());
    // The source was asked neither to record nor to stop: a capture without a file is tracked by
    // TCamera alone, yet raises the same events.
    EXPECT_EQ(fonte->pedidos, QStringList());
    EXPECT_EQ(eventos, QStringList({"controle 1", "status 300", "video 320", "status 301"}));

    // a file that cannot be written is told, and the capture starts anyway
    cam.FichierVideo = "/proc/brevant-sem-acesso/Video.avi";
    // A folder cannot be created under /proc, so the file fails on every run. The message carries
    // the driver's description in front.
    cam.CaptureVideoDisque();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "Câmera de teste: Error en capFileSetCaptureFile");
    EXPECT_TRUE(cam.Grabando());
    // Deactivating also ends a capture that is still running.
    cam.setActif(false);
    EXPECT_FALSE(cam.Grabando());

    // the activation errors of the camera layer
    for (const auto &[fabrica, texto] : std::vector<std::pair<TCamera::Fabrica, std::string>>{
             {[] { return std::make_unique<CameraDeTeste>(true, false); }, "Putain ! Il est encore planté ce bordel !"},
             {[] { return std::make_unique<CameraDeTeste>(false); }, "Ah merde ! Pas de connection !"}}) {
        TCamera::setFabrica(fabrica);
        TCamera outra;
        try {
            outra.setActif(true);
            // Reached only when no exception came; without it a successful activation would pass
            // unnoticed.
            ADD_FAILURE() << "activated";
        } catch (const ErroCamera &e) {
            EXPECT_EQ(e.what(), texto);
        }
        // A failed activation leaves the camera inactive, so it can be tried again from a known
        // state.
        EXPECT_FALSE(outra.Actif());
    }
    // A plain TEST has no TearDown, so the static factory is reset by hand.
    TCamera::setFabrica({});
}

// ------------------------------------------------------------ batch openings

class Multiplas : public testing::Test {
protected:
    AmbienteOS amb;

    // Order 000040 is the highest existing number, so the batches start at 000041. The protocol
    // follows the order number, and six digits keep the numbers comparable as text.
    void SetUp() override
    {
        amb.ordem("000040");
        amb.config({{"OS_PADRAOPROTOCOLO", "Número da OS"}, {"OS_QTDEDIGNORDEM", 6}});
        DM_OS->OSQuery->close();
    }
    // Reads through a second connection, so only committed orders appear. The comparison with
    // '000040' is one of text and works because the numbers are zero-padded; null and empty fields
    // both show as nothing between two bars.
    QStringList ordens()
    {
        QStringList l;
        auto d = amb.outraEstacao();
        db::Query q(d.get(), d->defaultTransaction());
        q.setSQL("select NORDEM, NPROTOCOLO, IDCLIENTE, NOMECLIENTE, SOLICITANTE, DESCRICAO, NSERIE, MARCA, DEFEITO "
                 "from ORDEMSERVICO where NORDEM > '000040' order by NORDEM");
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList c;
            for (const db::FieldDef &f : q.fields())
                c << q.asString(f.name);
            l << c.join('|');
        }
        d->disconnect();
        return l;
    }
};

TEST_F(Multiplas, OneOrderPerEquipmentRowNumberedInTurnWithHistory)
{
    amb.cliente("0001", "ACME LTDA", {{"CONTATO", "MARIA"}});
    DialogoModal d([](QDialog &dlg) {
        auto &f = static_cast<TCadOSMultiForm &>(dlg);
        // The short code is completed when the field is handled: the orders below carry 0001.
        f.sEdit1->setText("1");
        f.clienteEnter();
        // The quantity sets the number of grid rows and must come first, because QTableWidget
        // ignores an item placed outside its rows. Row 1 stays empty on purpose.
        f.ed_qtde->setValue(3);
        f.grid->setItem(0, 0, new QTableWidgetItem("IMPRESSORA"));
        f.grid->setItem(0, 1, new QTableWidgetItem("SN1"));
        f.grid->setItem(0, 2, new QTableWidgetItem("HP"));
        f.grid->setItem(0, 3, new QTableWidgetItem("NAO LIGA"));
        f.grid->setItem(2, 0, new QTableWidgetItem("MONITOR"));
        f.bt_cadastrar->click();
    });
    ASSERT_TRUE(ui::abrirtela("TCadOSMultiForm"));
    ASSERT_TRUE(d.abriu());
    // The protocol adds the position in the batch, 01/03 to 03/03. The empty row still gives order
    // 000042, with the customer filled and the equipment blank.
    EXPECT_EQ(ordens(), (QStringList{"000041|000041 - 01/03|0001|ACME LTDA|MARIA|IMPRESSORA|SN1|HP|NAO LIGA",
                                     "000042|000041 - 02/03|0001|ACME LTDA|MARIA||||",
                                     "000043|000041 - 03/03|0001|ACME LTDA|MARIA|MONITOR|||"}));
    // One history entry for each of the three orders.
    EXPECT_EQ(amb.lerfora("select count(*) from OSHIST").toInt(), 3);
    EXPECT_EQ(amb.mensagens.texts(), QStringList{"Confirma a abertura das OSs ?"});
}

TEST_F(Multiplas, OneOrderPerRunningContractOfActiveCustomers)
{
    amb.cliente("0001", "ACME LTDA", {{"CONTATO", "MARIA"}});
    amb.cliente("0002", "BETA SA", {{"CONTATO", "JOAO"}});
    amb.cliente("0003", "INATIVA", {{"BLOQUEADO", "Inativo"}});
    // Only the first two contracts qualify: the third is finished, and the fourth belongs to an
    // inactive customer.
    const struct {
        const char *cod, *status, *categoria, *anota;
    } contratos[] = {
        {"0001", "Em Andamento", "MANUTENCAO", "VISITA MENSAL"},
        {"0002", "Em Andamento", "LOCACAO", "TROCAR TONER"},
        {"0002", "Concluído", "MANUTENCAO", "ANTIGO"},
        {"0003", "Em Andamento", "MANUTENCAO", "INATIVA"},
    };
    // A contract refers to the customer's internal key, which is looked up here by COD, while a
    // service order stores the COD itself in its IDCLIENTE.
    for (const auto &c : contratos)
        amb.exec("insert into CONTRATOSCLI (IDCONTRATOSCLI, IDCLIENTE, STATUS, CATEGORIA, ANOTA) select "
                 "gen_id(GEN_CONTRATOSCLI_ID, 1), IDCLIENTE, :s, :k, :a from CLIENTES where COD = :c",
                 {{"c", c.cod}, {"s", c.status}, {"k", c.categoria}, {"a", c.anota}});
    amb.exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (gen_id(GEN_GRUPOFIN_ID, 1), "
             "'MANUTENCAO', 'catcr', 1)");
    DialogoModal d([](QDialog &dlg) {
        auto &f = static_cast<TCadOSMultiContratosForm &>(dlg);
        // The first run is limited to one category and finds one contract; with ck_obs ticked, the
        // defect text comes from that contract's own note.
        f.cb_categoria->setCurrentText("MANUTENCAO");
        f.ck_obs->setChecked(true);
        f.bt_cadastrar->click();
        // The second run takes all categories and the typed text instead. The contract of 0001
        // opens another order, since an earlier batch does not exclude it.
        f.cb_categoria->setCurrentText(":: Todos");
        f.ck_obs->setChecked(false);
        f.mm_defeito->setPlainText("PREVENTIVA");
        f.bt_cadastrar->click();
        // The screen stays open after a batch, which is what makes the second run possible.
        EXPECT_TRUE(f.isVisible());
    });
    ASSERT_TRUE(ui::abrirtela("TCadOSMultiContratosForm"));
    ASSERT_TRUE(d.abriu());
    // The contract's category becomes the order's description, and the serial number and brand
    // stay empty.
    EXPECT_EQ(ordens(), (QStringList{"000041|000041|0001|ACME LTDA|MARIA|MANUTENCAO|||VISITA MENSAL",
                                     "000042|000042|0001|ACME LTDA|MARIA|MANUTENCAO|||PREVENTIVA",
                                     "000043|000043|0002|BETA SA|JOAO|LOCACAO|||PREVENTIVA"}));
    EXPECT_EQ(amb.mensagens.texts(),
              (QStringList{"Confirma a abertura das OSs ?\nTotal de Contratos: 1", "OSs de contratos cadastradas com sucesso!",
                           "Confirma a abertura das OSs ?\nTotal de Contratos: 2", "OSs de contratos cadastradas com sucesso!"}));

    amb.mensagens.shown.clear();
    // With no contract running, the click gives only the notice: no confirmation is asked.
    amb.exec("update CONTRATOSCLI set STATUS = 'Suspenso'");
    DialogoModal nada([](QDialog &dlg) { static_cast<TCadOSMultiContratosForm &>(dlg).bt_cadastrar->click(); });
    ASSERT_TRUE(ui::abrirtela("TCadOSMultiContratosForm"));
    EXPECT_EQ(amb.mensagens.texts(), QStringList{"Nenhum contrato foi localizado!"});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    // The screens must be registered before the tests, which open them by class name through
    // abrirtela.
    registrarOSTelas();
    return RUN_ALL_TESTS();
}
